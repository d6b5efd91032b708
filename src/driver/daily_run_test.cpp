/*
 * Carries out whole daily runs on files in a scratch directory and checks the exit code, the
 * console text and the files left behind. Most tests call runDaily in this process through a
 * helper that fixes the date and captures the console; one starts the real executable and covers
 * early stops only. The later tests share a fixture with a valid configuration and a short log,
 * then put one obstacle in the way of a run. What they rely on is the order of writing: daily
 * screen, history, top-days screen.
 */
#include "driver/daily_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/console_texts.h"
#include "support/node_config.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

// Day, month and years since 1900, so 126 is 2026. The date must stay one day after the second
// session in sampleLog, because a run reports on the day before the one it is given.
const CalendarDate today{20, 12, 126};  // yesterday: 19th December, 2026

struct Outcome {
  int code;
  std::string console;
};

// Leaves the lock wait and the history start at their defaults, so a new history is refused beside
// a top-days screen that lists days. The captured text is copied out by its length, as the console
// ends with this function.
Outcome run(const char* argument) {
  Console console = capturingConsole();
  int code = runDaily(today, argument, console);
  return {code, std::string(console.captured, console.capturedLength)};
}

using expectedLine::banner;

TEST(DailyRun, EarlyStopsPrintTheirLineAndCode) {
  struct Case {
    const char* name;
    std::string config;  // empty: no configuration file
    bool withLog;
    const char* argument;
    int code;
    std::string console;
  };
  // Zero hours without a log must give 7, not 1, which fixes that the hours are checked before the
  // log is opened. 256 counts as zero because only the low eight bits are kept, and "all day" has
  // no number, so the field stays 0. A directory can be opened but not read, so that case gets as
  // far as the reading line.
  const Case cases[] = {
      {"missing config", "", false, nullptr, 1, banner + expectedLine::configError},
      {"zero open hours, no log", nodeConfig("0"), false, nullptr, 7,
       banner + expectedLine::openHours},
      {"256 open hours", nodeConfig("256"), false, nullptr, 7, banner + expectedLine::openHours},
      {"non-numeric open hours", nodeConfig("all day"), false, nullptr, 7,
       banner + expectedLine::openHours},
      {"missing log", nodeConfig("24"), false, nullptr, 1, banner + expectedLine::logOpenError},
      {"empty argument means KELBRO.CFG", nodeConfig("0"), false, "", 7,
       banner + expectedLine::openHours},
      {"log is a directory", nodeConfig("24", "."), false, nullptr, 1,
       banner + expectedLine::reading + expectedLine::logReadError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (!c.config.empty())
      writeFile("KELBRO.CFG", c.config);
    Outcome outcome = run(c.argument);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.console, c.console);
    // A run that stops this early may leave no screen, history or lock file.
    EXPECT_EQ(listDirectory("."), c.config.empty() ? "" : "KELBRO.CFG");
  }
}

TEST(DailyRun, ConfigPathLongerThanAnyPathIsRefused) {
  ScratchDir dir;
  // Linux allows a path 4096 bytes at most, so 5000 characters can name no file; the result must
  // be that of a missing configuration.
  std::string huge(5000, 'a');
  Outcome outcome = run(huge.c_str());
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.console, banner + expectedLine::configError);
}

TEST(DailyRun, DosStylePathsWork) {
  ScratchDir dir;
  ASSERT_TRUE(std::filesystem::create_directories("NODE/LOGS"));
  writeFile("NODE/NODE.CFG", "1\r\n\r\nNODE\\LOGS\r\nX.LOG\r\nD\r\nT\r\n\r\n0\r\n\r\n");
  // The configuration's own path may be written DOS-style too.
  EXPECT_EQ(run("NODE\\NODE.CFG").code, 7);
}

// The real executable, in a scratch directory, as a sysop's cron would run it.
TEST(KelbroBinary, ExitCodesAndConsoleLines) {
  {
    ScratchDir dir;
    Process p = runBinary("");
    EXPECT_EQ(p.code, 1);
    EXPECT_EQ(p.output, banner + expectedLine::configError);
  }
  {
    ScratchDir dir;
    writeFile("NODE1.CFG", nodeConfig("0"));
    // The second word must change nothing: the run still reads NODE1.CFG and stops at its zero
    // open hours.
    Process p = runBinary("NODE1.CFG ignored-second-argument");
    EXPECT_EQ(p.code, 7);
    EXPECT_EQ(p.output, banner + expectedLine::openHours);
  }
  {
    ScratchDir dir;
    writeFile("KELBRO.CFG", nodeConfig("24"));
    Process p = runBinary("");
    EXPECT_EQ(p.code, 1);
    EXPECT_EQ(p.output, banner + expectedLine::logOpenError);
    EXPECT_EQ(listDirectory("."), "KELBRO.CFG");
  }
}

}  // namespace

namespace {

// Two sessions on two days. Early Bird's, dated the 18th, must be left out; John Smith's on the
// 19th, from 10:00 to 10:30, gives the one login and 30 minutes that the tests look for.
const std::string sampleLog =
    "23:58 CONNECT 2400\r\n23:58 18th December, 2026\r\n23:58 Login: Early Bird\r\n"
    "23:59 Logout: Early Bird\r\n23:59 ----------------\r\n"
    "10:00 CONNECT 14400/ARQ/V42BIS\r\n10:00 19th December, 2026\r\n"
    "10:00 Login: John Smith\r\n10:01 New user, welcome\r\n10:05 Downloaded: FILE.ZIP\r\n"
    "10:30 Logout: John Smith\r\n10:30 ----------------\r\n";

struct CompleteRun : ::testing::Test {
  // Being a member, it is constructed before SetUp runs, so the files written there land in the
  // scratch directory.
  ScratchDir dir;
  void SetUp() override {
    writeFile("KELBRO.CFG", nodeConfig("24"));
    writeFile("NODE.LOG", sampleLog);
  }
};

TEST_F(CompleteRun, WritesBothScreensAndTheHistory) {
  Outcome first = run(nullptr);
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(first.console,
            banner + expectedLine::reading + expectedLine::generating + expectedLine::done);
  // The history's lock file stays for the next run; nothing else is left.
  EXPECT_EQ(listDirectory("."),
            "DAILY.ANS KELBRO.CFG NODE.LOG TOP.ANS TOPDAY01.KEL TOPDAY01.KEL.lock");
  std::string history = readFile("TOPDAY01.KEL");
  ASSERT_EQ(history.size(), 76u);
  // firstDate and lastRunDate 19.12.126, entry 0: 30 minutes, 2 %.
  EXPECT_EQ(history.substr(0, 8), std::string("\x13\x0C\x7E\x13\x0C\x7E\x1E\x00", 8));
  // 30 minutes of 24 open hours are 30 / 1440, about 2.08 %, kept as 2 with the low byte first.
  EXPECT_EQ(history.substr(26, 2), std::string("\x02\x00", 2));
  std::string daily = readFile("DAILY.ANS");
  EXPECT_NE(daily.find(" Logins yesterday........ 1\r\n"), std::string::npos);
  EXPECT_NE(daily.find("  John Smith\r\n"), std::string::npos);
  EXPECT_NE(readFile("TOP.ANS").find("            1. 19.12.26 -   30 minutes =  2% of open hours"),
            std::string::npos);

  // The same day again: the history stays byte for byte, the screens are
  // written again, the same.
  std::string top = readFile("TOP.ANS");
  // TOP.ANS lists a day by now, but the history exists too, so the run is not refused. Finding the
  // 19th already entered adds a console line and is no failure: the code stays 0.
  Outcome second = run(nullptr);
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(second.console, banner + expectedLine::reading + expectedLine::generating +
                                expectedLine::alreadyGenerated + expectedLine::done);
  EXPECT_EQ(readFile("TOPDAY01.KEL"), history);
  EXPECT_EQ(readFile("TOP.ANS"), top);
  EXPECT_EQ(readFile("DAILY.ANS"), daily);
}

TEST_F(CompleteRun, EmptyLogReportsNoLogins) {
  // An empty log is a quiet day, not an error.
  writeFile("NODE.LOG", "");
  EXPECT_EQ(run(nullptr).code, 0);
  EXPECT_NE(readFile("DAILY.ANS").find("No logins yesterday\r\n"), std::string::npos);
}

TEST_F(CompleteRun, EachStopLeavesTheLaterFilesAsTheyWere) {
  // A later day's run would rewrite all three files; a screen file that
  // cannot be replaced (here a directory in its place) stops it at its step.
  struct Case {
    const char* blocked;
    bool historyWritten;
  };
  // The history is written between the two screens: a blocked DAILY.ANS stops the run before it, a
  // blocked TOP.ANS only after it has changed.
  const Case cases[] = {{"DAILY.ANS", false}, {"TOP.ANS", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    // A new history beside a screen that lists days would be refused.
    std::remove("TOPDAY01.KEL");
    std::remove("TOP.ANS");
    ASSERT_EQ(run(nullptr).code, 0);
    std::string history = readFile("TOPDAY01.KEL");
    ASSERT_EQ(std::remove(c.blocked), 0);
    ASSERT_EQ(system((std::string("mkdir ") + c.blocked).c_str()), 0);
    Console console = capturingConsole();
    // One day later than the first run, so the 20th is not yet entered and the history changes if
    // the run reaches it. With the same date it would stay as it was in both cases and prove
    // nothing.
    EXPECT_EQ(runDaily(CalendarDate{21, 12, 126}, nullptr, console), 5);
    std::string out(console.captured, console.capturedLength);
    // Cuts out the last console line by its leading mark, so the lines before it do not matter
    // here.
    EXPECT_EQ(out.substr(out.rfind(" \xFE")), expectedLine::outputOpenError);
    EXPECT_EQ(readFile("TOPDAY01.KEL") != history, c.historyWritten);
    // The directory has to go, or the next case's first run could not write its screen there.
    ASSERT_EQ(system((std::string("rmdir ") + c.blocked).c_str()), 0);
  }
}

TEST_F(CompleteRun, DamagedHistoryIsRefusedAndKept) {
  // One byte short of the 76 that a complete history has in the test above.
  writeFile("TOPDAY01.KEL", std::string(75, '\x01'));
  Outcome outcome = run(nullptr);
  EXPECT_EQ(outcome.code, 6);
  EXPECT_EQ(outcome.console, banner + expectedLine::reading + expectedLine::generating +
                                 expectedLine::historyDamaged);
  EXPECT_EQ(readFile("TOPDAY01.KEL"), std::string(75, '\x01'));
  // The daily screen comes before the history and is there; the top-days screen comes after it and
  // must not appear.
  EXPECT_TRUE(fileExists("DAILY.ANS"));
  EXPECT_FALSE(fileExists("TOP.ANS"));
}

TEST_F(CompleteRun, HistoryThatCannotBeReadIsNotReplaced) {
  // A directory in the history's place exists but cannot be read. It must give the read error, and
  // not pass for a missing history that a new one may replace.
  ASSERT_EQ(system("mkdir TOPDAY01.KEL"), 0);
  Outcome outcome = run(nullptr);
  EXPECT_EQ(outcome.code, 6);
  EXPECT_EQ(outcome.console.substr(outcome.console.rfind(" \xFE")), expectedLine::historyReadError);
  EXPECT_FALSE(fileExists("TOP.ANS"));
}

}  // namespace
