// A daily run that finds no history beside a top-days screen that lists days
// is most likely in another directory than the node's: it stops before it
// writes anything, unless told that a new history is meant.  A node's first
// run, and the service's catch-up before its daily run, go on as always.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "driver/backfill_run.h"
#include "driver/daily_run.h"
#include "support/console_texts.h"
#include "support/history_bytes.h"
#include "support/node_config.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

using expectedLine::banner;

const CalendarDate today{20, 12, 126};  // yesterday: 19th December, 2026

const std::string session =
    "10:00 CONNECT 14400/ARQ/V42BIS\r\n10:00 19th December, 2026\r\n"
    "10:00 Login: John Smith\r\n10:30 Logout: John Smith\r\n10:30 ----------------\r\n";

const std::string complete =
    banner + expectedLine::reading + expectedLine::generating + expectedLine::done;

// Node 1 with its log and screens in `dir` ("" for the current directory).
std::string nodeConfigIn(const std::string& dir) {
  NodeConfig config;
  config.outputDir = dir;
  config.logDir = dir;
  return config.text();
}

struct Result {
  int code;
  std::string output;
  std::string errors;
};

Result daily(HistoryStart start) {
  Console console = capturingConsole();
  int code = runDaily(today, nullptr, console, historyLockWait, start);
  return {code, std::string(console.captured, console.capturedLength),
          std::string(console.capturedErrors, console.capturedErrorsLength)};
}

// Every file under the current directory with its bytes.
std::map<std::string, std::string> tree() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    std::string name = entry.path().generic_string();
    files[name] = entry.is_regular_file() ? readFile(name) : "(directory)";
  }
  return files;
}

// The node's own directory after a night's run, with a screen that lists
// yesterday, and an empty directory "elsewhere" beside it whose
// configuration names the node's log and screens: a run started from there
// finds no history.
void arrangeWrongDirectory() {
  writeFile("KELBRO.CFG", nodeConfigIn(""));
  writeFile("NODE.LOG", session);
  Console console = capturingConsole();
  ASSERT_EQ(runDaily(today, nullptr, console), 0);
  ASSERT_EQ(mkdir("elsewhere", 0755), 0);
  writeFile("elsewhere/KELBRO.CFG", nodeConfigIn(".." + std::string(1, '/')));
  ASSERT_EQ(chdir("elsewhere"), 0);
}

TEST(WrongDirectory, ARunThatWouldReplaceAListingScreenStopsAndChangesNothing) {
  ScratchDir dir;
  arrangeWrongDirectory();
  ASSERT_EQ(chdir(".."), 0);
  std::map<std::string, std::string> before = tree();
  ASSERT_EQ(chdir("elsewhere"), 0);
  Result result = daily(HistoryStart::whereNoneIsListed);
  EXPECT_EQ(result.code, 6);
  EXPECT_EQ(result.output, banner + expectedLine::reading + expectedLine::generating +
                               expectedLine::historyOpenError);
  EXPECT_EQ(result.errors,
            "kelbro: TOPDAY01.KEL: cannot start a new history in " +
                nativeSeparators(dir.path() + "/elsewhere") + ": ../TOP.ANS" +
                " already lists days, so the node's history is in another directory; run "
                "kelbro in the node's own directory, or run it with --new-history if a new "
                "history is meant\n");
  ASSERT_EQ(chdir(".."), 0);
  // Not even the history's lock file is left in the wrong directory.
  EXPECT_EQ(tree(), before);
}

TEST(WrongDirectory, ANewHistoryGoesOnWhereNoScreenListsDays) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    HistoryStart start;
  };
  const Case cases[] = {
      {"told that a new history is meant", [] { arrangeWrongDirectory(); }, HistoryStart::meant},
      {"a node's first run: no screen yet",
       [] {
         writeFile("KELBRO.CFG", nodeConfigIn(""));
         writeFile("NODE.LOG", session);
       },
       HistoryStart::whereNoneIsListed},
      {"a screen with an empty list",
       [] {
         // The first run of a node whose first day had no caller.
         writeFile("KELBRO.CFG", nodeConfigIn(""));
         writeFile("NODE.LOG", "");
         Console console = capturingConsole();
         ASSERT_EQ(runDaily(today, nullptr, console), 0);
         std::remove("TOPDAY01.KEL");
         writeFile("NODE.LOG", session);
       },
       HistoryStart::whereNoneIsListed},
      {"a screen that is not one of kelbro's",
       [] {
         writeFile("KELBRO.CFG", nodeConfigIn(""));
         writeFile("NODE.LOG", session);
         writeFile("TOP.ANS", "Our busiest days:\r\n 1. 312 minutes = 21% of open hours\r\n");
       },
       HistoryStart::whereNoneIsListed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    c.arrange();
    Result result = daily(c.start);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.output, complete);
    EXPECT_EQ(result.errors, "");
    // The new history holds yesterday, and the screen lists it.
    EXPECT_EQ(readFile("TOPDAY01.KEL").substr(0, 3), std::string("\x13\x0C\x7E"));
    std::string top = readFile(c.start == HistoryStart::meant ? "../TOP.ANS" : "TOP.ANS");
    EXPECT_NE(top.find("            1. 19.12.26 -   30 minutes =  2% of open hours\r\n"),
              std::string::npos);
  }
}

// The service seeds a new node's history with the catch-up first; a
// backfill by hand may start a history anywhere, and only warns.
TEST(WrongDirectory, TheBackfillOnlyWarnsAndTheServiceRunsAsBefore) {
  ScratchDir dir;
  arrangeWrongDirectory();
  writeFile("../NODE.LOG",
            "09:00 CONNECT 2400\r\n09:00 17th December, 2026\r\n09:00 Login: A\r\n"
            "09:45 Logout: A\r\n09:45 ----------------\r\n" +
                session);
  Console console = capturingConsole();
  console.programName = "kelbro-backfill";
  EXPECT_EQ(runBackfill(today, nullptr, console, noProgress, BackfillScope::missedNightsOnly), 0);
  EXPECT_EQ(std::string(console.capturedErrors, console.capturedErrorsLength),
            "kelbro-backfill: TOPDAY01.KEL: warning: starting a new history in " +
                nativeSeparators(dir.path() + "/elsewhere") + ", although ../TOP.ANS" +
                " already lists days: is this the node's own directory?\n");
  // The daily run after it finds the history the catch-up began.
  Result result = daily(HistoryStart::whereNoneIsListed);
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.output, complete);
  EXPECT_EQ(result.errors, "");
  ASSERT_EQ(chdir(".."), 0);
}

TEST(WrongDirectory, TheProgramTakesNewHistoryFromItsCommandLine) {
  ScratchDir dir;
  arrangeWrongDirectory();
  Process refused = runBinary("KELBRO.CFG");
  EXPECT_EQ(refused.code, 6);
  EXPECT_FALSE(fileExists("TOPDAY01.KEL"));
  Process meant = runBinary("--new-history KELBRO.CFG");
  EXPECT_EQ(meant.code, 0);
  EXPECT_EQ(meant.errors, "");
  EXPECT_TRUE(fileExists("TOPDAY01.KEL"));
  ASSERT_EQ(chdir(".."), 0);
}

}  // namespace
