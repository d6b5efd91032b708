// What a run says on standard error, beside its unchanged console lines and
// exit codes: each failure with its file and reason, the warnings, and the
// check mode.  Each case is a real run in a scratch directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>

#include <functional>
#include <string>

#include "driver/backfill_run.h"
#include "driver/check_run.h"
#include "driver/daily_run.h"
#include "support/console_texts.h"
#include "support/history_bytes.h"
#include "support/node_config.h"
#include "support/scratch_dir.h"

namespace {

using expectedLine::banner;

// The year counts from 1900, so 126 is 2026. Every run here is given this date rather than the
// system's, which is why the expected texts can name fixed days such as 2026-12-19.
const CalendarDate today{20, 12, 126};  // yesterday: 19th December, 2026

// One caller, on for 30 minutes on the day before `today`. The date line has to stay in step with
// `today`: without a caller yesterday, the age of the log begins to matter and a warning may
// appear.
const std::string session =
    "10:00 CONNECT 14400/ARQ/V42BIS\r\n10:00 19th December, 2026\r\n"
    "10:00 Login: John Smith\r\n10:30 Logout: John Smith\r\n10:30 ----------------\r\n";

// Node 1, open 18 hours, with the lines given in place of the defaults.
using Node = NodeConfig;

// The two streams are kept apart, so a test can require the console lines to stay the same while
// the diagnostics differ.
struct Result {
  int code;
  std::string output;
  std::string errors;
};

// Runs `run` on a console of its own and copies both captured texts out by their lengths before
// that console goes out of scope. A caller that needs another program name sets it inside `run`,
// before the run starts.
Result capture(const std::function<int(Console&)>& run) {
  Console console = capturingConsole();
  int code = run(console);
  return {code, std::string(console.captured, console.capturedLength),
          std::string(console.capturedErrors, console.capturedErrorsLength)};
}

// Calls the run inside the test process instead of starting the binary, so the fixed date can be
// passed in. No configuration is named, and the expected messages show that KELBRO.CFG is then the
// one read.
Result daily() {
  return capture([](Console& console) { return runDaily(today, nullptr, console); });
}

// Takes the same date and the same null argument as daily(), so a check and a run judge the same
// node on the same day.
Result check() {
  return capture([](Console& console) { return runCheck(today, nullptr, console); });
}

// A node whose files are all in place and whose history ends the night
// before yesterday: a run on it is clean.
void arrangeGoodNode(const Node& node = Node{}) {
  writeFile("KELBRO.CFG", node.text());
  writeFile("NODE.LOG", session);
  // The last day entered is the 18th and the run reports on the 19th, so no night is missing and
  // the clock does not seem set back. The one entry is 90 minutes of an 18-hour day: 90 / 1080 is
  // 8.3%, stored as 8.
  writeFile("TOPDAY01.KEL", historyBytes({1, 12, 126}, {18, 12, 126}, {{90, 8, {2, 12, 126}}}));
}

// The whole console text of a run that succeeds. Tests compare it for equality, so one additional
// console line makes them fail.
const std::string complete =
    banner + expectedLine::reading + expectedLine::generating + expectedLine::done;

// Each case starts from the good node and breaks one thing, so the single line expected on
// standard error can come only from that change.
TEST(Diagnostics, EachFailureNamesItsFileAndReason) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int code;
    // Only the end of the output is compared, because how many lines come before it depends on how
    // far the run got before it failed.
    std::string lastLine;
    std::string errors;
  };
  // The exit code tells the kinds of failure apart: 1 for the configuration and the log, 5 for a
  // screen, 6 for the history. The damaged history is 75 bytes long, one below the 76 that its
  // message names.
  const Case cases[] = {
    {"no configuration", [] { std::remove("KELBRO.CFG"); }, 1, expectedLine::configError,
     "kelbro: KELBRO.CFG: cannot open the configuration: No such file or directory\n"},
    {"no log", [] { std::remove("NODE.LOG"); }, 1, expectedLine::logOpenError,
     "kelbro: NODE.LOG: cannot open the log: No such file or directory\n"},
#if defined(_WIN32)
    // Windows finds a name in any case, and a drive path is its own.
    {"a drive path",
     [] {
       Node node;
       node.logDir = "C:\\BBBS\\LOGS";
       writeFile("KELBRO.CFG", node.text());
     },
     1, expectedLine::logOpenError,
     "kelbro: C:\\BBBS\\LOGS\\NODE.LOG: cannot open the log: No such file or directory\n"},
#else
    {"the log's name in another case", [] { std::rename("NODE.LOG", "node.log"); }, 1,
     expectedLine::logOpenError,
     "kelbro: NODE.LOG: cannot open the log: No such file or directory (there is node.log: "
     "names are case-sensitive here)\n"},
    {"a DOS drive path",
     [] {
       // The backslashes of the configured directory come out as forward slashes in the expected
       // message, followed by a hint that this is a DOS path.
       Node node;
       node.logDir = "C:\\BBBS\\LOGS";
       writeFile("KELBRO.CFG", node.text());
     },
     1, expectedLine::logOpenError,
     "kelbro: C:/BBBS/LOGS/NODE.LOG: cannot open the log: No such file or directory (a DOS "
     "drive path: write the directory as this system names it)\n"},
#endif
    {"no screen directory",
     [] {
       // NOWHERE is never created, so the run fails at the temporary file, before there is
       // anything to put in place of DAILY.ANS. The expected path goes through nativeSeparators
       // because the separator differs between systems.
       Node node;
       node.outputDir = "NOWHERE";
       writeFile("KELBRO.CFG", node.text());
     },
     5, expectedLine::outputOpenError,
     "kelbro: " + nativeSeparators("NOWHERE/DAILY.ANS") +
         ": cannot create a temporary file for the daily screen: No such file or directory\n"},
    {"a directory at the top-days screen", [] { mkdir("TOP.ANS", 0755); }, 5,
     expectedLine::outputOpenError,
     "kelbro: TOP.ANS: cannot replace the top-days screen: Is a directory\n"},
    {"a damaged history", [] { writeFile("TOPDAY01.KEL", std::string(75, '\1')); }, 6,
     expectedLine::historyDamaged,
     "kelbro: TOPDAY01.KEL: the history is damaged: it is shorter than 76 bytes; move it away "
     "and run kelbro-backfill to rebuild it from the log\n"},
    {"a directory at the history",
     [] {
       // The good node has already written a file of this name, and mkdir fails on a name that
       // exists, so the file has to go first.
       std::remove("TOPDAY01.KEL");
       mkdir("TOPDAY01.KEL", 0755);
     },
     6, expectedLine::historyReadError,
     "kelbro: TOPDAY01.KEL: cannot read the history: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so that nothing one case renames, removes or creates can
    // reach the next.
    ScratchDir dir;
    arrangeGoodNode();
    c.arrange();
    Result result = daily();
    EXPECT_EQ(result.code, c.code);
    // Guards the subtraction below: with an output shorter than the expected line, the unsigned
    // difference would wrap round and substr would throw instead of reporting a plain failure.
    ASSERT_GE(result.output.size(), c.lastLine.size());
    EXPECT_EQ(result.output.substr(result.output.size() - c.lastLine.size()), c.lastLine);
    EXPECT_EQ(result.errors, c.errors);
  }
}

// The baseline for the other tests: the good node itself gives no diagnostics, so whatever they
// find on standard error comes from their own change.
TEST(Diagnostics, ACleanRunSaysNothingOnStandardError) {
  ScratchDir dir;
  arrangeGoodNode();
  Result result = daily();
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.output, complete);
  EXPECT_EQ(result.errors, "");
}

// Warnings leave the run as it would be: the same console lines, the same
// exit code.
TEST(Diagnostics, WarningsLeaveTheRunAsItIs) {
  struct Case {
    const char* name;
    // Unlike in the failure cases, this builds the whole node itself, since several cases need a
    // changed configuration from the start.
    std::function<void()> arrange;
    std::string warning;
  };
  const Case cases[] = {
      {"a node number written after a word",
       [] {
         Node node;
         node.nodeNumber = "Node 1";
         arrangeGoodNode(node);
         // "Node 1" is read as node 0, so the run looks for TOPDAY00.KEL. The history is moved to
         // that name so that the number stays the only thing to warn of.
         std::rename("TOPDAY01.KEL", "TOPDAY00.KEL");
       },
       "kelbro: KELBRO.CFG: warning: line 1, \"Node 1\", does not begin with a number: node "
       "number is 0; write the number first\n"},
      {"open hours written as a time range",
       [] {
         Node node;
         // Reading stops at the first character that is no digit, so "8:00-23:00" gives 8, which
         // is within 1..24 and draws no second warning about the range.
         node.openHours = "8:00-23:00";
         arrangeGoodNode(node);
       },
       "kelbro: KELBRO.CFG: warning: line 8, \"8:00-23:00\", is read as open hours 8\n"},
      {"a node number of three digits",
       [] {
         Node node;
         node.nodeNumber = "123";
         arrangeGoodNode(node);
         // Three digits make the history's name one character longer; the file follows the number,
         // as in the first case.
         std::rename("TOPDAY01.KEL", "TOPDAY123.KEL");
       },
       "kelbro: KELBRO.CFG: warning: node number 123 is outside 0..99: its history file is named "
       "TOPDAY123.KEL\n"},
      {"more open hours than a day has",
       [] {
         Node node;
         node.openHours = "30";
         arrangeGoodNode(node);
       },
       "kelbro: KELBRO.CFG: warning: 30 open hours is outside 1..24: the busy percentage is meant "
       "as a share of a day\n"},
      {"missed nights",
       [] {
         arrangeGoodNode();
         // Replaces the good history with one that ends on the 14th. The run reports on the 19th,
         // so the 15th to the 18th are left out: 4 nights.
         writeFile("TOPDAY01.KEL", historyBytes({1, 12, 126}, {14, 12, 126}));
       },
       "kelbro: TOPDAY01.KEL: warning: no run entered the 4 nights from 2026-12-15 to 2026-12-18; "
       "kelbro-backfill enters missed nights when it runs before kelbro, and now only a rebuild "
       "does (move the history away, then run kelbro-backfill)\n"},
      {"a clock set back",
       [] {
         arrangeGoodNode();
         // The last day entered is 5th January, 2027, later than the 19th December, 2026 that the
         // run reports on.
         writeFile("TOPDAY01.KEL", historyBytes({1, 12, 126}, {5, 1, 127}));
       },
       "kelbro: TOPDAY01.KEL: warning: the run reports on 2026-12-19, before the last day the "
       "history entered, 2027-01-05: is the system clock set back?\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    c.arrange();
    Result result = daily();
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.output, complete);
    // Compared whole, so a second warning beside the expected one fails the case too.
    EXPECT_EQ(result.errors, c.warning);
  }
}

// Sets the log's modification time to `hour`:00 local time on the day given.
void setLogTime(int year, int month, int day, int hour) {
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so December 2026 becomes 126 and 11.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  // A negative value leaves it to mktime to find out whether daylight saving time applies on that
  // day, so the hour is right in the machine's own time zone.
  local.tm_isdst = -1;
  utimbuf times{};
  times.actime = times.modtime = std::mktime(&local);
  ASSERT_EQ(utime("NODE.LOG", &times), 0);
}

// The run's today is fixed (20th December, 2026); the log's time is set
// back.  Only a log that no one logged in on yesterday and that was last
// written before yesterday began is warned of.
TEST(Diagnostics, AQuietLogNotWrittenSinceBeforeYesterdayIsWarnedOf) {
  // The only caller is on the 18th, so the log holds no one for the 19th, the day the run reports
  // on.
  const std::string dayBefore =
      "23:00 CONNECT 2400\r\n23:00 18th December, 2026\r\n23:00 Login: A\r\n"
      "23:10 Logout: A\r\n23:10 ----------------\r\n";
  struct Case {
    const char* name;
    std::string log;
    int day;  // of December 2026, when the log was last written
    int hour;
    const char* warnedDate;  // the date the warning names; null: no warning
  };
  // The limit is the midnight at which yesterday began: a log written on the 18th at 23:00 is
  // warned of, one written on the 19th at 0:00 is not.
  const Case cases[] = {
      {"no one yesterday, the log ten days old", dayBefore, 10, 12, "2026-12-10"},
      {"no one yesterday, the log written just before yesterday", dayBefore, 18, 23, "2026-12-18"},
      {"no one yesterday, the log written yesterday", dayBefore, 19, 0, nullptr},
      {"no one yesterday, the log written today", dayBefore, 20, 0, nullptr},
      // A log copied with its old time still holds yesterday's caller.
      {"a caller yesterday, the log ten days old", session, 10, 12, nullptr},
      {"an empty log ten days old", "", 10, 12, "2026-12-10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    arrangeGoodNode();
    writeFile("NODE.LOG", c.log);
    // Has to come after the log is written, as writing the file sets its modification time to the
    // present.
    setLogTime(2026, 12, c.day, c.hour);
    Result result = daily();
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.output, complete);
    // Stays empty where the case names no date, so the comparison below then requires silence on
    // standard error.
    std::string expected;
    if (c.warnedDate != nullptr)
      expected =
          "kelbro: NODE.LOG: warning: no one logged in on 2026-12-19, and the log was last "
          "written on " +
          std::string(c.warnedDate) +
          " (its modification date), more than a day before this run: is the node's line "
          "or its BBS down?\n";
    EXPECT_EQ(result.errors, expected);
  }
}

TEST(Diagnostics, TheBackfillNamesItsFilesToo) {
  ScratchDir dir;
  arrangeGoodNode();
  std::remove("NODE.LOG");
  Result result = capture([](Console& console) {
    // The name begins each diagnostic, which is how the expected text comes to start with
    // "kelbro-backfill:" instead of "kelbro:".
    console.programName = "kelbro-backfill";
    return runBackfill(today, nullptr, console, noProgress);
  });
  EXPECT_EQ(result.code, 1);
  // The error follows the banner directly: the line about reading is not printed when the log
  // cannot be opened.
  EXPECT_EQ(result.output, banner + expectedLine::logOpenError);
  EXPECT_EQ(result.errors,
            "kelbro-backfill: NODE.LOG: cannot open the log: No such file or directory\n");
}

TEST(Diagnostics, TheBackfillWarnsOfAClockSetBack) {
  ScratchDir dir;
  arrangeGoodNode();
  writeFile("TOPDAY01.KEL", historyBytes({1, 12, 126}, {5, 1, 127}));
  Result result = capture([](Console& console) {
    console.programName = "kelbro-backfill";
    return runBackfill(today, nullptr, console, noProgress);
  });
  // The clock warning does not make the backfill fail, just as it leaves the daily run's exit code
  // at 0.
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.errors,
            "kelbro-backfill: TOPDAY01.KEL: warning: the run reports on 2026-12-19, before the "
            "last day the history entered, 2027-01-05: is the system clock set back?\n");
}

// The lines of a check, each a name and what it found.
TEST(CheckMode, TellsWhatARunWouldDoAndWritesNothing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int code;
    std::vector<std::string> lines;  // each must appear in the report
  };
  // A check ends with 0 or 1 only, whatever code the run itself would give: with no open hours it
  // returns 1 and names the run's exit code 7 in its text. Missed nights and warnings still count
  // as success.
  const Case cases[] = {
      {"a good node",
       [] {},
       0,
       {"  node number      1\n", "  open hours       18\n",
        "  log              NODE.LOG: can be read (" + std::to_string(session.size()) + " bytes)\n",
        "  daily screen     DAILY.ANS: can be created\n",
        "  top-days screen  TOP.ANS: can be created\n", "  first day        2026-12-01\n",
        "  last entered     2026-12-18\n", "  missed nights    none\n",
        "  yesterday        2026-12-19, to be entered by the next run\n",
        "A run would succeed.\n"}},
      {"no log",
       [] { std::remove("NODE.LOG"); },
       1,
       {"  log              NODE.LOG: cannot be read: No such file or directory\n",
        "A run would fail.\n"}},
      {"missed nights",
       [] {
         writeFile("TOPDAY01.KEL", historyBytes({1, 12, 126}, {14, 12, 126}));
       },
       0,
       {"  missed nights    4, 2026-12-15 to 2026-12-18: kelbro-backfill KELBRO.CFG enters "
        "them\n"}},
      {"no open hours",
       [] {
         Node node;
         node.openHours = "0";
         writeFile("KELBRO.CFG", node.text());
       },
       1,
       {"  open hours       0: a run stops at once (exit code 7)\n", "A run would fail.\n"}},
      {"a damaged history",
       [] { writeFile("TOPDAY01.KEL", "short"); },
       1,
       {"damaged, shorter than 76 bytes; move it away and run kelbro-backfill to rebuild it from "
        "the log\n",
        "A run would fail.\n"}},
      {"a warning among the lines",
       [] {
         Node node;
         node.openHours = "8:00-23:00";
         writeFile("KELBRO.CFG", node.text());
       },
       0,
       {"kelbro: KELBRO.CFG: warning: line 8, \"8:00-23:00\", is read as open hours 8\n",
        "A run would succeed.\n"}},
      {"no history beside a screen that lists days",
       [] {
         // Without its history but with a TOP.ANS that lists days, the node looks like one that
         // has lost its file or a run in the wrong directory, so the check predicts a stop. The
         // expected line is given in two pieces because the directory's name between them changes
         // with each scratch directory.
         std::remove("TOPDAY01.KEL");
         writeFile("TOP.ANS",
                   "The most active days since 01.12.26 are:\r\n\033[1m\033[36m\r\n"
                   "            1. 02.12.26 -   90 minutes =  8% of open hours\r\n");
       },
       1,
       {"  history          TOPDAY01.KEL in ",
        ": none, while TOP.ANS lists days: a run stops (exit code 6) unless given "
        "--new-history; is this the node's own directory?\n",
        "A run would fail.\n"}},
      {"no configuration",
       [] { std::remove("KELBRO.CFG"); },
       1,
       {"  configuration    KELBRO.CFG: cannot be read: No such file or directory\n",
        "A run would fail: the configuration cannot be read.\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    arrangeGoodNode();
    c.arrange();
    // Taken after the case has made its changes, so that a difference later on can only be a file
    // the check created or removed.
    std::string before = listDirectory(".");
    Result result = check();
    EXPECT_EQ(result.code, c.code);
    // Looks for each line anywhere in the report; neither their order nor the lines between them
    // are fixed here.
    for (const std::string& line : c.lines)
      EXPECT_NE(result.output.find(line), std::string::npos) << line << "\nin\n" << result.output;
    // In check mode the warnings are part of the report on standard output, so this holds even for
    // the case that has one.
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(listDirectory("."), before);
  }
}

// The service runs the backfill with --catch-up before each daily run: on
// an ordinary night it says nothing, and the daily run enters yesterday
// itself, without "already generated".
TEST(CatchUp, AnOrdinaryNightReadsAsOneCleanRun) {
  ScratchDir dir;
  arrangeGoodNode();
  // Kept to show that a backfill with nothing to enter leaves the history byte for byte as it was.
  std::string history = readFile("TOPDAY01.KEL");
  Result backfill = capture([](Console& console) {
    return runBackfill(today, nullptr, console, noProgress, BackfillScope::missedNightsOnly);
  });
  EXPECT_EQ(backfill.code, 0);
  EXPECT_EQ(backfill.output, "");
  EXPECT_EQ(backfill.errors, "");
  EXPECT_EQ(readFile("TOPDAY01.KEL"), history);
  // Must follow the backfill: had that entered the 19th, this output would differ from the plain
  // run's.
  Result run = daily();
  EXPECT_EQ(run.output, complete);
  EXPECT_EQ(run.errors, "");
}

// Bytes 3 to 5 of the history hold the last day entered as day, month and year: 0x12, 0x0C, 0x7E
// are 18, 12 and 126, the 18th December, 2026. Both cases must end there, since moving on to the
// 19th would take yesterday from the daily run.
TEST(CatchUp, EntersTheMissedNightsAndLeavesYesterdayToTheDailyRun) {
  struct Case {
    const char* name;
    std::string history;  // empty: none
    std::string entered;
  };
  // With a history that ends on the 14th, the nights from the 15th to the 18th are entered, 4 in
  // all, though the log has a caller only on the 17th. Without a history, the message names just
  // the 17th, the first day in the log.
  const Case cases[] = {
      {"missed nights", historyBytes({1, 12, 126}, {14, 12, 126}),
       " \xFE Entered 4 days into the topdays list: 2026-12-15 to 2026-12-18.\n"},
      {"a new node", "", " \xFE Entered 1 day into the topdays list: 2026-12-17.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    arrangeGoodNode();
    writeFile("NODE.LOG",
              "09:00 CONNECT 2400\r\n09:00 17th December, 2026\r\n09:00 Login: A\r\n"
              "09:45 Logout: A\r\n09:45 ----------------\r\n" +
                  session);
    // The good node comes with a history. It is removed here so that an empty `history` really
    // means none, and not an empty file, which would be shorter than a history can be.
    std::remove("TOPDAY01.KEL");
    if (!c.history.empty())
      writeFile("TOPDAY01.KEL", c.history);
    Result backfill = capture([](Console& console) {
      return runBackfill(today, nullptr, console, noProgress, BackfillScope::missedNightsOnly);
    });
    EXPECT_EQ(backfill.code, 0);
    EXPECT_EQ(backfill.output, banner + expectedLine::reading + c.entered +
                                   expectedLine::generating + expectedLine::done);
    // The last night entered is the one before yesterday.
    EXPECT_EQ(readFile("TOPDAY01.KEL").substr(3, 3), std::string("\x12\x0C\x7E"));
    // The daily run after the backfill prints the lines of an ordinary night, which shows that
    // yesterday was still open for it to enter.
    EXPECT_EQ(daily().output, complete);
  }
}

}  // namespace
