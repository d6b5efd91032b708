/*
 * Checks how a node's file names are built, and that the built names are recognised again. The
 * tests are tables walked by a loop: SCOPED_TRACE names the case in a failure message, and the
 * EXPECT checks let the remaining cases run after one fails. The path tests fill a zeroed
 * Configuration by hand, so no configuration file is read.
 */
#include "driver/node_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Two digits are a minimum and not a limit: 0 and 7 are padded, 12 fits exactly, and 123 keeps its
// third digit.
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

// A node's history and lock file are told by their names whatever the
// node, the folder and the letters' case, and nothing else is taken for
// them.
TEST(NodeFileName, TellsHistoriesAndLockFilesByTheirNames) {
  // Each near miss breaks one piece of the name: no digits, a cut or longer extension, text after
  // ".lock", or a letter before the prefix. "TOPDAY02.KEL/DAILY.ANS" has the right name in a
  // folder, which must not count, since only the last name is looked at.
  struct Case {
    const char* path;
    NodeFileName kind;
  } cases[] = {
      {"TOPDAY02.KEL", NodeFileName::history},
      {"/var/lib/kelbro/node2/TOPDAY02.KEL", NodeFileName::history},
      {"topday02.kel", NodeFileName::history},
      {"ToPdAy123.KeL", NodeFileName::history},
      {"TOPDAY-1.KEL", NodeFileName::history},
      {"TOPDAY32767.KEL", NodeFileName::history},
      {"TOPDAY02.KEL.lock", NodeFileName::historyLock},
      {"out/TOPDAY02.KEL.LOCK", NodeFileName::historyLock},
      {"TOPDAY.KEL", NodeFileName::other},
      {"TOPDAY-.KEL", NodeFileName::other},
      {"TOPDAYXX.KEL", NodeFileName::other},
      {"TOPDAY02.KE", NodeFileName::other},
      {"TOPDAY02.KELX", NodeFileName::other},
      {"TOPDAY02.KEL.bak", NodeFileName::other},
      {"TOPDAY02.KEL.lockx", NodeFileName::other},
      {"XTOPDAY02.KEL", NodeFileName::other},
      {"TOPDAY02.ANS", NodeFileName::other},
      {"TOPDAY02.KEL/DAILY.ANS", NodeFileName::other},
      {"TOPBBS.ANS", NodeFileName::other},
      {"", NodeFileName::other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(nodeFileNameOf(c.path), c.kind);
  }
  // The names the runs make are the names told.
  for (std::int16_t node : {std::int16_t{0}, std::int16_t{7}, std::int16_t{255}, std::int16_t{-3},
                            std::int16_t{32767}}) {
    SCOPED_TRACE(node);
    // Directories and file names stay empty here, because the history and lock names depend on the
    // node number alone.
    Configuration config{};
    config.nodeNumber = node;
    NodePaths paths{};
    buildNodePaths(config, paths);
    // Node -3 is the case that needs the optional dash: it is built as "TOPDAY-3.KEL", and without
    // the dash rule it would come back as `other`.
    EXPECT_EQ(nodeFileNameOf(paths.history), NodeFileName::history);
    EXPECT_EQ(nodeFileNameOf(paths.historyLock), NodeFileName::historyLock);
  }
}

// Directories are joined to names directly, and a backslash is taken as a
// directory separator, so that DOS-style settings work as they stand.
TEST(NodePaths, JoinEachDirectoryToItsNames) {
  // The "D:" case shows that no separator is put in between: the result is "D:DAILY.ANS". A
  // directory setting therefore has to bring its own slash at the end.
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
    // Here each backslash has become a slash, so "..\bbs\logs\" with NODE.LOG gives
    // "../bbs/logs/NODE.LOG".
    EXPECT_STREQ(paths.dailyScreen, c.daily);
    EXPECT_STREQ(paths.log, c.log);
    EXPECT_STREQ(paths.topDaysScreen, c.top);
#endif
    // The history takes neither directory, so its name is the same in every case and on both kinds
    // of system.
    EXPECT_STREQ(paths.history, "TOPDAY04.KEL");
  }
}

}  // namespace
