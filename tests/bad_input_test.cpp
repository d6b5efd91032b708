// Inputs no sysop means to give: noise for a log, folders where files
// should be, files cut short or grown huge, paths of hundreds of characters.
// Each run must end with a clear console line and exit code, or with a sound
// result, and must not lose a file it was not able to replace.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "driver/daily_run.h"
#include "support/console_texts.h"
#include "support/history_bytes.h"
#include "support/node_config.h"
#include "support/scratch_dir.h"

namespace {

// The year counts from 1900, so 126 is 2026.
const CalendarDate today{20, 12, 126};  // yesterday: 19th December, 2026

// One closed block on the day before `today`, with a single login; cases that put noise or a huge
// line before it expect the daily screen to count exactly 1 login.
const std::string session =
    "10:00 CONNECT 14400/ARQ/V42BIS\r\n10:00 19th December, 2026\r\n"
    "10:00 Login: John Smith\r\n10:05 Downloaded: FILE.ZIP\r\n"
    "10:30 Logout: John Smith\r\n10:30 ----------------\r\n";

// The defaults name the files the test writes into the node, so a case overrides just the field it
// wants to break. An empty string is passed on as an empty setting, not replaced by the default.
std::string configText(const std::string& outputDir = "", const std::string& logDir = "",
                       const std::string& logName = "NODE.LOG",
                       const std::string& daily = "DAILY.ANS", const std::string& top = "TOP.ANS") {
  NodeConfig config;
  config.outputDir = outputDir;
  config.logDir = logDir;
  config.logName = logName;
  config.dailyScreen = daily;
  config.topDaysScreen = top;
  return config.text();
}

// firstDate 1.12.126, lastRunDate `lastRun`, one entry of 200 minutes.
std::string historyBytes(CalendarDate lastRun) {
  // Calls the overload with three arguments, not itself.
  return historyBytes({1, 12, 126}, lastRun, {{200, 18, {2, 12, 126}}});
}

// The last run lies ten days before `today`, so yesterday is not yet in this history and a
// successful run has to change the file.
const std::string oldHistory = historyBytes({10, 12, 126});

std::string noise(std::size_t size, bool withEndOfFile) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    byte = static_cast<char>(random());
    // Byte 26 is the end-of-file character of old text files. Cases with a session after the noise
    // ask for none, so that the noise holds no such mark ahead of the session.
    if (!withEndOfFile && byte == 26)
      byte = 27;
  }
  return bytes;
}

// A folder path of `segments` names of 40 characters each, made on disk.
std::string deepFolder(int segments, char letter) {
  std::string path;
  // Each segment adds 41 characters with its slash: 6 make 246, and 15 make 615 before the file
  // name. The letter moves on by one per level, so 'a' with 6 segments runs from a to f.
  for (int i = 0; i < segments; ++i)
    path += std::string(40, static_cast<char>(letter + i)) + "/";
  // Folders that already exist are no error, so a case can call deepFolder again with the same
  // values just to get the path back.
  std::filesystem::create_directories(path);
  return path;
}

std::string daily() { return readFile("DAILY.ANS"); }

// Judged by content before and after the run, not by whether a write took place: a file written
// again with equal bytes would pass as same. The older contents must therefore differ from what a
// run produces.
enum class Kept { same, rewritten };

// The test calls arrange, then argument, then runs the program, and calls sound last, while the
// node is still on disk. The functions are plain pointers, so the lambdas in the table cannot
// capture anything.
struct Case {
  const char* name;
  void (*arrange)();          // changes the node below
  std::string (*argument)();  // the command line's first argument; null for none
  int code;
  // Compared with its line end included, as lastLine() returns it.
  std::string lastLine;
  Kept dailyScreen, history, topScreen;
  bool (*sound)();  // further checks of the result, or null
};

using expectedLine::done;
using expectedLine::historyDamaged;
using expectedLine::outputOpenError;

// The expected Kept values show the order of a run's work: daily screen, history, top-days screen.
// A bad configuration or log leaves all three alone, a bad history comes after the daily screen is
// rewritten, and a top-days screen that cannot be opened comes after both. A change to that order
// in the driver shows up here.
const Case cases[] = {
    // The log
    {"a log of binary noise", [] { writeFile("NODE.LOG", noise(1 << 20, true)); }, nullptr, 0, done,
     Kept::rewritten, Kept::rewritten, Kept::rewritten,
     [] { return daily().find("No logins yesterday\r\n") != std::string::npos; }},
    {"noise does not disturb the session after it",
     [] { writeFile("NODE.LOG", noise(1 << 20, false) + "\r\n" + session); }, nullptr, 0, done,
     Kept::rewritten, Kept::rewritten, Kept::rewritten,
     [] { return daily().find(" Logins yesterday........ 1\r\n") != std::string::npos; }},
    {"a 10 MiB log with no line end", [] { writeFile("NODE.LOG", std::string(10 << 20, 'x')); },
     nullptr, 0, done, Kept::rewritten, Kept::rewritten, Kept::rewritten,
     [] { return daily().find("No logins yesterday\r\n") != std::string::npos; }},
    {"a 10 MiB line, then a session",
     [] { writeFile("NODE.LOG", std::string(10 << 20, 'x') + "\r\n" + session); }, nullptr, 0, done,
     Kept::rewritten, Kept::rewritten, Kept::rewritten,
     [] { return daily().find(" Logins yesterday........ 1\r\n") != std::string::npos; }},
    {"no log name", [] { writeFile("KELBRO.CFG", configText("", "", "")); }, nullptr, 1,
     expectedLine::logOpenError, Kept::same, Kept::same, Kept::same, nullptr},
    {"a log that is a folder",
     [] {
       // The file has to go first, since a folder cannot take a name in use. The run is expected
       // to fail at reading this log, not at opening it as with an empty log name.
       std::remove("NODE.LOG");
       std::filesystem::create_directory("NODE.LOG");
     },
     nullptr, 1, expectedLine::logReadError, Kept::same, Kept::same, Kept::same, nullptr},

    // The configuration
    {"a configuration that is a folder",
     [] {
       std::remove("KELBRO.CFG");
       std::filesystem::create_directory("KELBRO.CFG");
     },
     nullptr, 1, expectedLine::configError, Kept::same, Kept::same, Kept::same, nullptr},
    {"an empty configuration", [] { writeFile("KELBRO.CFG", ""); }, nullptr, 7,
     expectedLine::openHours, Kept::same, Kept::same, Kept::same, nullptr},
    {"a configuration of six lines",
     [] { writeFile("KELBRO.CFG", "1\r\n\r\n\r\nNODE.LOG\r\nDAILY.ANS\r\nTOP.ANS\r\n"); }, nullptr,
     7, expectedLine::openHours, Kept::same, Kept::same, Kept::same, nullptr},
    {"a configuration of eight lines, the last without its line end",
     [] { writeFile("KELBRO.CFG", "1\r\n\r\n\r\nNODE.LOG\r\nDAILY.ANS\r\nTOP.ANS\r\n\r\n18"); },
     nullptr, 0, done, Kept::rewritten, Kept::rewritten, Kept::rewritten, nullptr},

    // The history
    {"a history that is a folder",
     [] {
       // The history is reached after the daily screen, so that screen is new although the run
       // ends with code 6.
       std::remove("TOPDAY01.KEL");
       std::filesystem::create_directory("TOPDAY01.KEL");
     },
     nullptr, 6, expectedLine::historyReadError, Kept::rewritten, Kept::same, Kept::same, nullptr},
    {"an empty history", [] { writeFile("TOPDAY01.KEL", ""); }, nullptr, 6, historyDamaged,
     Kept::rewritten, Kept::same, Kept::same, nullptr},
    {"a history of 75 bytes", [] { writeFile("TOPDAY01.KEL", oldHistory.substr(0, 75)); }, nullptr,
     6, historyDamaged, Kept::rewritten, Kept::same, Kept::same, nullptr},
    {"a history of 1 MiB",
     [] { writeFile("TOPDAY01.KEL", oldHistory + noise((1 << 20) - 76, true)); }, nullptr, 0, done,
     Kept::rewritten, Kept::rewritten, Kept::rewritten,
     [] {
       // Its first 76 bytes are the history, and a rewrite leaves just those.
       std::string history = readFile("TOPDAY01.KEL");
       // The 200-minute entry must also reach the top-days screen, which shows that the old entry
       // was read and not lost among the noise.
       return history.size() == 76 && history.substr(0, 3) == oldHistory.substr(0, 3) &&
              readFile("TOP.ANS").find(" 02.12.26 -  200 minutes") != std::string::npos;
     }},
    {"a history of 1 MiB that holds yesterday",
     [] {
       // The last run date is already yesterday, so there is nothing to enter: the history must
       // stay untouched, noise included, while both screens are still made.
       writeFile("TOPDAY01.KEL", historyBytes({19, 12, 126}) + noise((1 << 20) - 76, true));
     },
     nullptr, 0, done, Kept::rewritten, Kept::same, Kept::rewritten, nullptr},

    // The screens
    {"a missing output folder", [] { writeFile("KELBRO.CFG", configText("NOWHERE")); }, nullptr, 5,
     outputOpenError, Kept::same, Kept::same, Kept::same, nullptr},
    {"an output folder that is a file",
     [] {
       // A path that leads through an ordinary file cannot be opened, so this must end like the
       // missing folder above.
       writeFile("SCREENS", "");
       writeFile("KELBRO.CFG", configText("SCREENS"));
     },
     nullptr, 5, outputOpenError, Kept::same, Kept::same, Kept::same, nullptr},
    {"no daily screen name", [] { writeFile("KELBRO.CFG", configText("", "", "NODE.LOG", "")); },
     nullptr, 5, outputOpenError, Kept::same, Kept::same, Kept::same, nullptr},
    {"no top-days screen name",
     [] { writeFile("KELBRO.CFG", configText("", "", "NODE.LOG", "DAILY.ANS", "")); }, nullptr, 5,
     outputOpenError, Kept::rewritten, Kept::rewritten, Kept::same, nullptr},
    {"a daily screen name that is a folder",
     [] {
       // The snapshot is taken after arrange, so Kept::same here means that the folder is still in
       // place after the run.
       std::remove("DAILY.ANS");
       std::filesystem::create_directory("DAILY.ANS");
     },
     nullptr, 5, outputOpenError, Kept::same, Kept::same, Kept::same, nullptr},
    {"a top-days screen name that is a folder",
     [] {
       std::remove("TOP.ANS");
       std::filesystem::create_directory("TOP.ANS");
     },
     nullptr, 5, outputOpenError, Kept::rewritten, Kept::rewritten, Kept::same, nullptr},

    // Long paths
    {"log and output folders of 246 characters",
     [] {
       // Starting at 'a' and at 'n' keeps the two trees apart: a to f for the log, n to s for the
       // screens.
       std::string logs = deepFolder(6, 'a');
       std::string screens = deepFolder(6, 'n');
       writeFile("KELBRO.CFG", configText(screens, logs));
       // The log is moved, not copied, so the run can find the session only through the long path.
       std::filesystem::rename("NODE.LOG", logs + "NODE.LOG");
     },
     nullptr, 0, done, Kept::same, Kept::rewritten, Kept::same,
     [] {
       // The screens go to the long folder, so the older ones in the node stay as they were and
       // the new ones are looked for here.
       std::string screens = deepFolder(6, 'n');
       return readFile(screens + "DAILY.ANS").find(" Logins yesterday........ 1\r\n") !=
                  std::string::npos &&
              fileExists(screens + "TOP.ANS");
     }},
    {"a configuration path of 600 characters",
     [] { std::filesystem::rename("KELBRO.CFG", deepFolder(15, 'a') + "NODE.CFG"); },
     [] { return deepFolder(15, 'a') + "NODE.CFG"; }, 0, done, Kept::rewritten, Kept::rewritten,
     Kept::rewritten, nullptr},
    {"a configuration name longer than a file name may be", [] {},
     [] { return std::string(300, 'c') + ".CFG"; }, 1, expectedLine::configError, Kept::same,
     Kept::same, Kept::same, nullptr},
};

// Every console line ends in a line end; the last one is what a run ends with.
std::string lastLine(const std::string& console) {
  // The search starts before the final line end, which would otherwise be the one found: "a\nbc\n"
  // has 5 characters, the search runs back from index 3 to the line end at 1, and "bc\n" is
  // returned. A single line has no earlier line end and is returned whole.
  std::size_t start = console.rfind('\n', console.size() >= 2 ? console.size() - 2 : 0);
  return start == std::string::npos ? console : console.substr(start + 1);
}

bool isFolder(const char* path) { return std::filesystem::is_directory(path); }

// A file's content, or a mark for a folder in its place.
std::string contentOf(const char* path) { return isFolder(path) ? "(a folder)" : readFile(path); }

TEST(BadInput, EachEndsWithItsLineAndLosesNothing) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps one case's damage out of the next. The sound node is
    // written first, so that arrange has files to replace, remove or move.
    ScratchDir dir;
    writeFile("KELBRO.CFG", configText());
    writeFile("NODE.LOG", session);
    writeFile("DAILY.ANS", "an older daily screen\r\n");
    writeFile("TOP.ANS", "an older top-days screen\r\n");
    writeFile("TOPDAY01.KEL", oldHistory);
    c.arrange();
    // Held in a local string because runDaily gets a pointer into it. A case without an argument
    // passes null, not an empty string.
    std::string argument = c.argument != nullptr ? c.argument() : "";
    const char* names[] = {"DAILY.ANS", "TOPDAY01.KEL", "TOP.ANS"};
    // Must stay in the order of `names`, since one index is used for both.
    const Kept kept[] = {c.dailyScreen, c.history, c.topScreen};
    // Filled after arrange, so the comparison shows what the run changed and not what the case
    // did.
    std::string before[3];
    for (int i = 0; i < 3; ++i)
      before[i] = contentOf(names[i]);

    Console console = capturingConsole();
    int code = runDaily(today, c.argument != nullptr ? argument.c_str() : nullptr, console);
    std::string text(console.captured, console.capturedLength);

    EXPECT_EQ(code, c.code);
    EXPECT_EQ(lastLine(text), c.lastLine);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(names[i]);
      if (kept[i] == Kept::same) {
        EXPECT_EQ(contentOf(names[i]), before[i]);
      } else {
        // Asks only for a different content; whether it is the right one is left to `sound`.
        EXPECT_NE(contentOf(names[i]), before[i]);
      }
    }
    if (c.sound != nullptr) {
      EXPECT_TRUE(c.sound());
    }
    // No temporary file stays beside the outputs.
    EXPECT_EQ(listDirectory(".").find(".tmp"), std::string::npos) << listDirectory(".");
  }
}

}  // namespace
