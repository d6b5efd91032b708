/*
 * Checks the names and paths of a node as plain strings, without touching a file. A Configuration
 * is filled by hand, passed to buildNodePaths, and each result is compared with the expected text
 * for the platform.
 */
#include "driver/node_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Two digits are a minimum, not a limit: 7 is padded to 07, while 123 keeps all three.
TEST(TopDaysFileName, HasTheNodeNumberInAtLeastTwoDigits) {
  struct Case {
    std::int16_t node;
    const char* name;
  } cases[] = {
      {0, "TOPDAY00.KEL"}, {7, "TOPDAY07.KEL"}, {12, "TOPDAY12.KEL"}, {123, "TOPDAY123.KEL"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    char name[historyNameSize];
    topDaysFileName(c.node, name);
    EXPECT_STREQ(name, c.name);
  }
}

// Directories are joined to names directly, and a backslash is taken as a
// directory separator, so that DOS-style settings work as they stand.
TEST(NodePaths, JoinEachDirectoryToItsNames) {
  // No separator is added between directory and name, so "D:" gives "D:DAILY.ANS" and a directory
  // setting has to bring its own final slash or backslash.
  struct Case {
    const char* outputDir;
    const char* logDir;
    const char* daily;
    const char* top;
    const char* log;
  } cases[] = {
      {"", "", "DAILY.ANS", "TOP.ANS", "NODE.LOG"},
      {"out\\", "LOGS\\", "out/DAILY.ANS", "out/TOP.ANS", "LOGS/NODE.LOG"},
      {"/srv/screens/", "..\\bbs\\logs\\", "/srv/screens/DAILY.ANS", "/srv/screens/TOP.ANS",
       "../bbs/logs/NODE.LOG"},
      {"D:", "C:", "D:DAILY.ANS", "D:TOP.ANS", "C:NODE.LOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outputDir);
    Configuration config{};
    config.nodeNumber = 4;
    std::snprintf(config.outputDir, sizeof config.outputDir, "%s", c.outputDir);
    std::snprintf(config.logDir, sizeof config.logDir, "%s", c.logDir);
    std::snprintf(config.logFileName, sizeof config.logFileName, "NODE.LOG");
    std::snprintf(config.dailyScreenName, sizeof config.dailyScreenName, "DAILY.ANS");
    std::snprintf(config.topDaysScreenName, sizeof config.topDaysScreenName, "TOP.ANS");
    NodePaths paths{};
    buildNodePaths(config, paths);
#if defined(_WIN32)
    // There the settings are paths as they stand, backslashes and all.
    EXPECT_EQ(std::string(paths.dailyScreen), std::string(c.outputDir) + "DAILY.ANS");
    EXPECT_EQ(std::string(paths.log), std::string(c.logDir) + "NODE.LOG");
    EXPECT_EQ(std::string(paths.topDaysScreen), std::string(c.outputDir) + "TOP.ANS");
#else
    EXPECT_STREQ(paths.dailyScreen, c.daily);
    EXPECT_STREQ(paths.log, c.log);
    EXPECT_STREQ(paths.topDaysScreen, c.top);
#endif
    // The same bare name is expected in each case, even with /srv/screens/ as the output
    // directory: the history does not follow the screens.
    EXPECT_STREQ(paths.history, "TOPDAY04.KEL");
  }
}

}  // namespace
