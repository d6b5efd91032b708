// What a replacement does where the usual way is closed: a directory that
// cannot be synced once the new file is in place, a file without a name
// that cannot be given one.  The run goes on, the files are new and whole,
// nothing is left behind; only a failure worth knowing is warned of.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "fault_injection.h"
#include "node_files.h"
#include "support/console_texts.h"
#include "support/scratch_dir.h"

namespace {

// Old outputs, the history entered up to the night before yesterday: a
// clean run warns of nothing.
const nodeFiles::OldOutputs upToDate{true, true, true, {18, 12, 126}};

using fault::Operation;

std::string syncWarning(const char* path, const char* role) {
  return std::string("kelbro: ") + path + ": warning: cannot put on disk the directory entry of " +
         role +
         ": Input/output error; it is replaced, but a crash soon could bring the old one "
         "back\n";
}

TEST(ReplacementFallback, TheRunGoesOnWithEveryFileNewAndWhole) {
  struct Case {
    const char* name;
    Operation operation;
    int error;
    std::string errors;
  };
  const Case cases[] = {
      // Some network and emulated file systems cannot sync a directory at
      // all: nothing worth a word.
      {"directory sync unsupported (EINVAL)", Operation::syncDirectory, EINVAL, ""},
      {"directory sync unsupported (EOPNOTSUPP)", Operation::syncDirectory, EOPNOTSUPP, ""},
      {"directory sync failing", Operation::syncDirectory, EIO,
       syncWarning(nodeFiles::dailyPath, "the daily screen") +
           syncWarning(nodeFiles::historyPath, "the history") +
           syncWarning(nodeFiles::topPath, "the top-days screen")},
      // No /proc, and no privilege to name a descriptor: named files instead.
      {"unnamed files that cannot be named", Operation::nameUnnamed, ENOENT, ""},
  };
  nodeFiles::Outputs complete;
  {
    ScratchDir dir;
    nodeFiles::create(upToDate);
    fault::reset();
    ASSERT_EQ(nodeFiles::run().code, 0);
    complete = nodeFiles::readOutputs();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    nodeFiles::create(upToDate);
    fault::reset();
    fault::failOn(c.operation, "", c.error);
    nodeFiles::Result result = nodeFiles::run();
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.console, expectedLine::banner + expectedLine::reading +
                                  expectedLine::generating + expectedLine::done);
    EXPECT_EQ(result.errors, c.errors);
    nodeFiles::Outputs now = nodeFiles::readOutputs();
    nodeFiles::expectFile("daily screen", now.daily, complete.daily);
    nodeFiles::expectFile("history", now.history, complete.history);
    nodeFiles::expectFile("top-days screen", now.top, complete.top);
    EXPECT_EQ(nodeFiles::listing(), nodeFiles::expectedListing(now));
    EXPECT_EQ(fault::openDescriptors(), 0);
  }
}

}  // namespace
