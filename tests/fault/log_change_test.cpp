// A log that changes under the scan: cut short by copy-and-truncate
// rotation, or renamed away with a new one put in its place.  The figures
// would be of no one day's log, and the day would stay in the history for
// good, so the run stops with the log's read error and writes nothing.  A
// log that only grows, as the BBS writes on, is read as ever.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "fault_injection.h"
#include "node_files.h"
#include "support/console_texts.h"
#include "support/scratch_dir.h"

namespace {

// Old outputs, the history entered up to the night before yesterday: a
// clean run warns of nothing.
const nodeFiles::OldOutputs upToDate{true, true, true, {18, 12, 126}};

using expectedLine::banner;
using expectedLine::reading;

void appendTo(const char* path, const std::string& bytes) {
  writeFile(path, readFile(path) + bytes);
}

TEST(LogChange, ALogCutShortOrReplacedDuringTheScanIsAReadError) {
  struct Case {
    const char* name;
    std::function<void()> change;  // done once, after the scan's first read
    bool readError;
    const char* reason;
  };
  const Case cases[] = {
      {"cut to nothing", [] { truncate(nodeFiles::logPath, 0); }, true,
       "it was cut short while it was read"},
      {"cut to half",
       [] {
         truncate(nodeFiles::logPath, static_cast<off_t>(readFile(nodeFiles::logPath).size() / 2));
       },
       true, "it was cut short while it was read"},
      {"renamed away, a new log in its place",
       [] {
         std::rename(nodeFiles::logPath, "LOGS/NODE3.OLD");
         writeFile(nodeFiles::logPath, "");
       },
       true, "another file took its place while it was read"},
      {"renamed away, none in its place", [] { std::rename(nodeFiles::logPath, "LOGS/NODE3.OLD"); },
       true, "another file took its place while it was read"},
      {"grown by the BBS", [] { appendTo(nodeFiles::logPath, "10:59 Logout: A Caller\r\n"); },
       false, nullptr},
  };
  using Run = nodeFiles::Result (*)();
  const struct {
    const char* name;
    Run run;
  } programs[] = {{"kelbro", nodeFiles::run}, {"kelbro-backfill", nodeFiles::backfill}};
  for (const auto& program : programs) {
    SCOPED_TRACE(program.name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ScratchDir dir;
      nodeFiles::create(upToDate);
      nodeFiles::Outputs before = nodeFiles::readOutputs();
      fault::reset();
      bool done = false;
      fault::afterCall(fault::Operation::read, nodeFiles::logPath, [&] {
        if (!done)
          c.change();
        done = true;
      });
      nodeFiles::Result result = program.run();
      ASSERT_TRUE(done);
      if (!c.readError) {
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.errors, "");
        continue;
      }
      EXPECT_EQ(result.code, 1);
      EXPECT_EQ(result.console, banner + reading + expectedLine::logReadError);
      EXPECT_EQ(result.errors, std::string(program.name) + ": " + nodeFiles::logPath +
                                   ": cannot read the log: " + c.reason + "\n");
      nodeFiles::Outputs now = nodeFiles::readOutputs();
      nodeFiles::expectFile("daily screen", now.daily, before.daily);
      nodeFiles::expectFile("history", now.history, before.history);
      nodeFiles::expectFile("top-days screen", now.top, before.top);
      EXPECT_EQ(fault::openDescriptors(), 0);
    }
  }
}

}  // namespace
