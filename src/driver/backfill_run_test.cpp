/*
 * Runs whole backfills in scratch directories and compares the exit code, the console bytes and
 * the files left behind. A case writes a configuration, a log and perhaps a history, then calls
 * run(), which fixes today at 20th December, 2026, so that the days to be entered are known. The
 * last test starts the built program instead and therefore runs against the system date.
 */
#include "driver/backfill_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/console_texts.h"
#include "support/history_bytes.h"
#include "support/node_config.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

const CalendarDate today{20, 12, 126};  // yesterday: 19th December, 2026

struct Outcome {
  int code;
  std::string console;
};

// Leaves the scope and the lock wait at their defaults, so these runs enter every missing day
// through yesterday. The percentage is off unless a test passes a threshold.
Outcome run(const char* argument = nullptr, unsigned long long progressFrom = noProgress) {
  Console console = capturingConsole();
  int code = runBackfill(today, argument, console, progressFrom);
  return {code, std::string(console.captured, console.capturedLength)};
}

using expectedLine::banner;
using expectedLine::reading;
// How the console ends when the top-days screen is written; a run with no list to show prints only
// the done line.
const std::string tail = expectedLine::generating + expectedLine::done;

// The time between login and logout is what counts as use: 10:00 to 10:30 makes 30 minutes. The
// date line comes before the login, so the session falls under that day.
std::string session(const char* date, const char* login, const char* logout) {
  return std::string("10:00 CONNECT 2400\r\n10:00 ") + date + "\r\n" + login + " Login: A\r\n" +
         logout + " Logout: A\r\n10:59 ----------------\r\n";
}

// Three days with sessions, one of them today's (never entered).
const std::string sampleLog = session("16th December, 2026", "10:00", "10:30") +
                              session("18th December, 2026", "11:00", "13:00") +
                              session("20th December, 2026", "08:00", "09:00");

// A history with lastRunDate 16th December, 2026 and one entry.
std::string historyAfterThe16th() {
  // 30 minutes of a day open for 24 hours is 30 * 100 / 1440, stored as 2 percent.
  return historyBytes({1, 12, 126}, {16, 12, 126}, {{30, 2, {16, 12, 126}}});
}

// The console text shows how far each run got: a stop at the configuration or at opening the log
// has no reading line, while a failed read or a damaged history comes after it.
TEST(BackfillRun, EarlyStopsPrintTheirLineAndCode) {
  struct Case {
    const char* name;
    std::string config;   // empty: no configuration file
    const char* log;      // null: no log
    std::string history;  // empty: none
    int code;
    std::string console;
  };
  const Case cases[] = {
      {"missing config", "", nullptr, "", 1, banner + expectedLine::configError},
      {"zero open hours", nodeConfig("0"), "", "", 7, banner + expectedLine::openHours},
      {"missing log", nodeConfig("24"), nullptr, "", 1, banner + expectedLine::logOpenError},
      {"log is a directory", nodeConfig("24", "."), nullptr, "", 1,
       banner + reading + expectedLine::logReadError},
      {"damaged history", nodeConfig("24"), "", std::string(40, 'x'), 6,
       banner + reading + expectedLine::historyDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (!c.config.empty())
      writeFile("KELBRO.CFG", c.config);
    // An empty log is still a file, unlike an empty configuration or history text here, so only
    // null means that there is none.
    if (c.log != nullptr)
      writeFile("NODE.LOG", c.log);
    if (!c.history.empty())
      writeFile("TOPDAY01.KEL", c.history);
    Outcome outcome = run();
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.console, c.console);
    if (!c.history.empty()) {
      // A history that cannot be understood must be left byte for byte as it was, not replaced by
      // a new one.
      EXPECT_EQ(readFile("TOPDAY01.KEL"), c.history);
    }
    EXPECT_FALSE(fileExists("TOP.ANS"));
  }
}

// Without a history only days with sessions are entered, here the 16th and 18th. With one, each
// night after its last run counts, sessions or not: the 17th, 18th and 19th. Today's session on
// the 20th is left out both times.
TEST(BackfillRun, ChoosesTheDaysByTheHistory) {
  struct Case {
    const char* name;
    std::string log;
    std::string history;  // empty: none
    std::string line;     // the count line
    bool writesHistory;
    bool writesScreen;
  };
  const Case cases[] = {
      {"new history: the days with sessions before today", sampleLog, "",
       " \xFE Entered 2 days into the topdays list: 2026-12-16 to 2026-12-18"
       ".\n",
       true, true},
      {"existing history: the nights after its last run", sampleLog, historyAfterThe16th(),
       " \xFE Entered 3 days into the topdays list: 2026-12-17 to 2026-12-19"
       ".\n",
       true, true},
      {"no history and no sessions: nothing is made", "10:00 RING\r\n", "",
       " \xFE Entered 0 days into the topdays list.\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    writeFile("KELBRO.CFG", nodeConfig("24"));
    writeFile("NODE.LOG", c.log);
    if (!c.history.empty())
      writeFile("TOPDAY01.KEL", c.history);
    Outcome outcome = run();
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.console,
              banner + reading + c.line + (c.writesScreen ? tail : expectedLine::done));
    // A history that was there beforehand remains whether or not the run writes it.
    EXPECT_EQ(fileExists("TOPDAY01.KEL"), c.writesHistory || !c.history.empty());
    EXPECT_EQ(fileExists("TOP.ANS"), c.writesScreen);
    // The daily screen belongs to the daily run; a backfill makes only the top-days screen.
    EXPECT_FALSE(fileExists("DAILY.ANS"));
  }
}

TEST(BackfillRun, EntriesRankAsDailyRunsWouldRankThem) {
  ScratchDir dir;
  writeFile("KELBRO.CFG", nodeConfig("24"));
  writeFile("NODE.LOG", sampleLog);
  writeFile("TOPDAY01.KEL", historyAfterThe16th());
  ASSERT_EQ(run().code, 0);
  std::string bytes = readFile("TOPDAY01.KEL");
  // Six bytes of dates, then ten slots each for minutes (two bytes), percentages (two bytes) and
  // dates (three bytes): 6 + 20 + 20 + 30 = 76. The offsets 6, 26 and 46 below are the starts of
  // those three tables.
  ASSERT_EQ(bytes.size(), 76u);
  // firstDate kept, lastRunDate yesterday.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x01\x0c\x7e\x13\x0c\x7e", 6));
  // The 18th's 120 minutes (8 %) rank above the 16th's 30 (2 %).
  EXPECT_EQ(bytes.substr(6, 4), std::string("\x78\x00\x1e\x00", 4));
  // Percentages stand in the same order as the minutes: 120 of 1440 minutes is 8, 30 of 1440 is 2.
  EXPECT_EQ(bytes.substr(26, 4), std::string("\x08\x00\x02\x00", 4));
  // The dates follow the ranking too, the 18th (0x12) before the 16th (0x10); 0x7e is 126, the
  // year 2026.
  EXPECT_EQ(bytes.substr(46, 6), std::string("\x12\x0c\x7e\x10\x0c\x7e", 6));
}

TEST(BackfillRun, UpToDateHistoryIsKeptAndItsScreenWritten) {
  ScratchDir dir;
  writeFile("KELBRO.CFG", nodeConfig("24"));
  writeFile("NODE.LOG", sampleLog);
  ASSERT_EQ(run().code, 0);
  std::string history = readFile("TOPDAY01.KEL");
  std::string screen = readFile("TOP.ANS");
  // With the screen removed, finding it again below proves that the second run wrote it even
  // though it entered no days.
  ASSERT_EQ(remove("TOP.ANS"), 0);
  Outcome again = run();
  EXPECT_EQ(again.code, 0);
  EXPECT_EQ(again.console,
            banner + reading + " \xFE Entered 0 days into the topdays list.\n" + tail);
  EXPECT_EQ(readFile("TOPDAY01.KEL"), history);
  EXPECT_EQ(readFile("TOP.ANS"), screen);
}

TEST(BackfillRun, OutputFailuresGiveTheDailyRunsCodes) {
  {
    SCOPED_TRACE("top-days screen cannot be made");
    ScratchDir dir;
    writeFile("KELBRO.CFG", nodeConfig("24"));
    writeFile("NODE.LOG", sampleLog);
    // A directory under the screen's name makes writing the file fail. The history is written
    // before the screen, so it must already be there.
    ASSERT_EQ(mkdir("TOP.ANS", 0755), 0);
    Outcome outcome = run();
    EXPECT_EQ(outcome.code, 5);
    EXPECT_NE(outcome.console.find(expectedLine::outputOpenError), std::string::npos);
    EXPECT_TRUE(fileExists("TOPDAY01.KEL"));
  }
#if !defined(_WIN32)  // a symbolic link takes a privilege there
  {
    SCOPED_TRACE("history cannot be made");
    ScratchDir dir;
    writeFile("KELBRO.CFG", nodeConfig("24"));
    writeFile("NODE.LOG", sampleLog);
    // The link points into a directory that does not exist, so the history reads as absent but
    // cannot be created either. The run stops at that write, before the line that counts the days
    // and before the screen.
    ASSERT_EQ(symlink("no-such-dir/TOPDAY01.KEL", "TOPDAY01.KEL"), 0);
    Outcome outcome = run();
    EXPECT_EQ(outcome.code, 6);
    EXPECT_EQ(outcome.console, banner + reading + expectedLine::historyOpenError);
    EXPECT_FALSE(fileExists("TOP.ANS"));
  }
#endif
}

TEST(BackfillRun, ProgressRewritesTheReadingLine) {
  ScratchDir dir;
  writeFile("KELBRO.CFG", nodeConfig("24"));
  // Large enough for several refills of the read buffer.
  std::string log;
  while (log.size() < (3u << 20))
    log += sampleLog;
  writeFile("NODE.LOG", log);
  // A threshold of one byte turns the percentage on for this log. Repeating the sample adds
  // sessions but no new dates, so still 2 days are entered.
  Outcome outcome = run(nullptr, 1);
  EXPECT_EQ(outcome.code, 0);
  std::string console = outcome.console;
  EXPECT_EQ(console.rfind(banner + "\r \xFE Reading logfile   0%", 0), 0u) << console;
  EXPECT_NE(console.find("\r \xFE Reading logfile 100%"), std::string::npos);
  int shown = 0;
  // Counts percent signs. The line is rewritten only when the figure rises, so each sign stands
  // for a different percentage.
  for (std::size_t at = 0; (at = console.find('%', at + 1)) != std::string::npos;)
    ++shown;
  EXPECT_GT(shown, 5);
  // The last rewrite drops the percentage and erases the rest of the line, leaving the text a
  // plain run shows.
  EXPECT_NE(console.find("\r \xFE Reading logfile\033[K\n \xFE Entered 2 days"), std::string::npos);
  // Below the threshold the line is the plain one.
  EXPECT_EQ(run(nullptr, log.size() + 1).console.find("%"), std::string::npos);
}

TEST(BackfillBinary, RunsAndAnswersHelp) {
  {
    ScratchDir dir;
    writeFile("NODE1.CFG", nodeConfig("24"));
    // The program takes today from the system clock, so the log uses a date long past, which is
    // before today on any sensible clock. A date line without a login is enough for the day to be
    // entered.
    writeFile("NODE.LOG", "10:00 CONNECT 2400\r\n10:00 1st January, 2000\r\n");
    Process p = runBackfillBinary("NODE1.CFG");
    EXPECT_EQ(p.code, 0);
    EXPECT_EQ(p.output,
              banner + reading + " \xFE Entered 1 day into the topdays list: 2000-01-01.\n" + tail);
    EXPECT_TRUE(fileExists("TOPDAY01.KEL"));
  }
  Process help = runBackfillBinary("--help");
  EXPECT_EQ(help.code, 0);
  // Only the start of the help text is compared, so its details can change without touching this
  // test.
  EXPECT_EQ(help.output.rfind("usage: kelbro-backfill [CONFIG]\n", 0), 0u);
  Process version = runBackfillBinary("-V");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.output, expectedLine::version);
}

}  // namespace
