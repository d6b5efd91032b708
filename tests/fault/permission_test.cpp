// Files and folders the run may not touch.  The tests run as root in CI,
// where permission bits stop nothing, so the refusals come from the faulty
// file layer: fsInspect and fsInspectName reporting a file as not writable,
// or an open or a create failing with EACCES, as they would for an ordinary
// user.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "fault_injection.h"
#include "node_files.h"
#include "support/console_texts.h"
#include "support/scratch_dir.h"

namespace {

using fault::Operation;

using expectedLine::banner;
const std::string output = banner + expectedLine::reading + expectedLine::generating;

// The three outputs of a complete run for the node, from a run that may
// write everything.
nodeFiles::Outputs completeOutputs(bool withOldOutputs) {
  ScratchDir dir;
  nodeFiles::create(withOldOutputs);
  fault::reset();
  EXPECT_EQ(nodeFiles::run().code, 0);
  return nodeFiles::readOutputs();
}

TEST(Permissions, RefusedFilesStopTheRunAndStayAsTheyWere) {
  struct Case {
    const char* name;
    bool withOldOutputs;
    const char* deniedWrite;  // reported as not writable, or null
    Operation failing;        // with EACCES on paths that begin with `prefix`
    const char* prefix;       // or null
    int code;
    std::string console;
    bool dailyNew, historyNew, topNew;
  };
  const std::string outputOpen = output + expectedLine::outputOpenError;
  const std::string historyOpen = output + expectedLine::historyOpenError;
  const std::string complete = output + expectedLine::done;
  const Case cases[] = {
      {"read-only daily screen", true, nodeFiles::dailyPath, Operation::openRead, nullptr, 5,
       outputOpen, false, false, false},
      {"read-only history", true, nodeFiles::historyPath, Operation::openRead, nullptr, 6,
       historyOpen, true, false, false},
      {"read-only top-days screen", true, nodeFiles::topPath, Operation::openRead, nullptr, 5,
       outputOpen, true, true, false},
      // Writable files in a folder where no file can be made are written in
      // place; a file that is not there yet cannot be made at all.
      {"screen folder not writable", true, nullptr, Operation::createUnnamed, "SCREENS", 0,
       complete, true, true, true},
      {"screen folder not writable, no screens yet", false, nullptr, Operation::createUnnamed,
       "SCREENS", 5, outputOpen, false, false, false},
      {"current folder not writable", true, nullptr, Operation::createUnnamed, ".", 0, complete,
       true, true, true},
      {"current folder not writable, no history yet", false, nullptr, Operation::createUnnamed, ".",
       6, historyOpen, true, false, false},
      {"unreadable configuration", true, nullptr, Operation::openRead, nodeFiles::configPath, 1,
       banner + expectedLine::configError, false, false, false},
      {"unreadable log", true, nullptr, Operation::openRead, nodeFiles::logPath, 1,
       banner + expectedLine::logOpenError, false, false, false},
      // Starting a new history over one that cannot be read would lose it.
      {"unreadable history", true, nullptr, Operation::openRead, nodeFiles::historyPath, 6,
       output + expectedLine::historyReadError, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nodeFiles::Outputs complete = completeOutputs(c.withOldOutputs);
    ScratchDir dir;
    nodeFiles::create(c.withOldOutputs);
    nodeFiles::Outputs before = nodeFiles::readOutputs();
    fault::reset();
    if (c.deniedWrite != nullptr)
      fault::denyWrite(c.deniedWrite);
    if (c.prefix != nullptr)
      fault::failOn(c.failing, c.prefix, EACCES);
    nodeFiles::Result result = nodeFiles::run();
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.console, c.console);
    nodeFiles::Outputs now = nodeFiles::readOutputs();
    nodeFiles::expectFile("daily screen", now.daily, c.dailyNew ? complete.daily : before.daily);
    nodeFiles::expectFile("history", now.history, c.historyNew ? complete.history : before.history);
    nodeFiles::expectFile("top-days screen", now.top, c.topNew ? complete.top : before.top);
    EXPECT_EQ(nodeFiles::listing(), nodeFiles::expectedListing(now));  // no temporary file
    EXPECT_EQ(fault::openDescriptors(), 0);
  }
}

}  // namespace
