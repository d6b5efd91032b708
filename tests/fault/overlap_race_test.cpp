// Another run of the node replacing its files while this one checks that no
// output is one of its inputs: the file system gives a freed file's number
// to the next new file at once, so for a moment the top-days screen can
// seem to be the history.  Such a run has made the node's lock file first;
// the check is made again under the lock, where nothing else replaces the
// files, and only an overlap that is still there is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "fault_injection.h"
#include "node_files.h"
#include "support/console_texts.h"
#include "support/scratch_dir.h"

namespace {

// Old outputs, the history entered up to the night before yesterday.
const nodeFiles::OldOutputs upToDate{true, true, true, {18, 12, 126}};

const char* const olderTop = "an older top-days screen\r\n";

TEST(OverlapRace, AnOutputThatOnlySeemedAnInputIsWrittenUnderTheLock) {
  using Run = nodeFiles::Result (*)();
  const struct {
    const char* name;
    Run run;
  } programs[] = {{"kelbro", nodeFiles::run}, {"kelbro-backfill", nodeFiles::backfill}};
  struct Case {
    const char* name;
    bool otherRunDone;  // the other run has put a file of its own in place
    int code;
  };
  const Case cases[] = {
      {"the other run has replaced the screen", true, 0},
      {"the screen still is the history", false, 5},
  };
  for (const auto& program : programs) {
    SCOPED_TRACE(program.name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ScratchDir dir;
      nodeFiles::create(upToDate);
      writeFile(nodeFiles::lockPath, "");  // made by the other run
      std::remove(nodeFiles::topPath);
      std::filesystem::create_hard_link(nodeFiles::historyPath, nodeFiles::topPath);
      nodeFiles::Outputs before = nodeFiles::readOutputs();
      fault::reset();
      // The other run is done by the time this one has the lock.
      fault::afterCall(fault::Operation::openLock, nodeFiles::lockPath, [&] {
        if (!c.otherRunDone)
          return;
        std::remove(nodeFiles::topPath);
        writeFile(nodeFiles::topPath, olderTop);
      });
      nodeFiles::Result result = program.run();
      EXPECT_EQ(result.code, c.code) << result.errors;
      nodeFiles::Outputs now = nodeFiles::readOutputs();
      if (c.code == 0) {
        EXPECT_NE(now.top, std::optional<std::string>(olderTop));
        EXPECT_EQ(result.errors, "");
      } else {
        EXPECT_EQ(now.history, before.history);
        EXPECT_EQ(now.daily, before.daily);
        EXPECT_NE(result.console.find(expectedLine::outputOpenError), std::string::npos);
      }
    }
  }
}

}  // namespace
