// A folder on a screen's path swapped for a link while the run replaces the
// screen: the run holds the folder it looked at from the temporary file to
// the rename, so the new screen lands in that folder, never where the link
// leads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fault_injection.h"
#include "node_files.h"
#include "support/scratch_dir.h"

namespace {

using fault::Operation;

const char* const othersScreen = "another folder's screen\r\n";

TEST(FolderSwap, AReplacementStaysInTheFolderItBeganIn) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows keeps a folder that a run holds open from being renamed";
#else
  struct Case {
    const char* name;
    Operation swapAfter;  // the call after which the folder is swapped
    bool unnamedFiles;
  };
  const Case cases[] = {
      {"after the unnamed temporary file is made", Operation::createUnnamed, true},
      {"after the named temporary file is made", Operation::createNew, false},
      {"after the temporary file is written", Operation::sync, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    nodeFiles::create({true, true, true});
    mkdir("ELSEWHERE", 0755);
    writeFile("ELSEWHERE/DAILY.ANS", othersScreen);
    fault::reset();
    if (!c.unnamedFiles)
      fault::failOn(Operation::createUnnamed, "", EOPNOTSUPP);
    bool swapped = false;
    fault::afterCall(c.swapAfter, "SCREENS", [&] {
      if (swapped)
        return;
      swapped = true;
      ASSERT_EQ(std::rename("SCREENS", "MOVED"), 0);
      ASSERT_EQ(symlink("ELSEWHERE", "SCREENS"), 0);
    });
    nodeFiles::Result result = nodeFiles::run();
    EXPECT_TRUE(swapped);
    EXPECT_EQ(result.code, 0) << result.errors;
    EXPECT_EQ(readFile("ELSEWHERE/DAILY.ANS"), othersScreen);
    EXPECT_EQ(listDirectory("ELSEWHERE").find(".kelbro-"), std::string::npos)
        << listDirectory("ELSEWHERE");
    EXPECT_NE(readFile("MOVED/DAILY.ANS").find("\033["), std::string::npos);
    EXPECT_EQ(listDirectory("MOVED").find(".kelbro-"), std::string::npos) << listDirectory("MOVED");
  }
#endif
}

}  // namespace
