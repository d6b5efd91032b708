/*
 * Lays out one node's files in the current directory, calls the daily, backfill and report entries
 * in this process, and reads back what they left. The files go by relative paths, so a test enters
 * an empty folder of its own first, then calls create, one of the runs, and readOutputs or
 * listing. The three runs all give a Result, so that one test can go through the programs in a
 * table. The generated log is the one thing kept from test to test.
 */
#include "node_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "driver/backfill_run.h"
#include "driver/daily_run.h"
#include "loggen/log_generator.h"
#include "platform/console.h"
#include "report/node_source.h"
#include "report/report_run.h"
#include "support/history_bytes.h"
#include "support/scratch_dir.h"

namespace nodeFiles {

namespace {

const std::string config =
    "3\r\nSCREENS\r\nLOGS\\\r\nNODE3.LOG\r\nDAILY.ANS\r\nTOP.ANS\r\n\r\n18\r\n\r\n";

// Larger than the scanner's read buffer, so that the log takes several reads.
const std::string& log() {
  // Made at the first call and kept for the whole process. Seed, size and last day are fixed, so
  // each folder gets the same log, and the outputs of a run in one folder can be compared with
  // those of a run in another.
  static const std::string bytes = [] {
    LogGeneratorOptions options;
    options.seed = 3;
    options.targetBytes = 600 * 1024;
    options.lastDay = previousDay(today);
    return generateLog(options);
  }();
  return bytes;
}

// firstDate 1.1.120, three entries of 500, 300 and 40 minutes.
std::string oldHistory(CalendarDate lastRunDate) {
  return historyBytes({1, 1, 120}, lastRunDate,
                      {{500, 46, {3, 3, 121}}, {300, 27, {1, 7, 123}}, {40, 3, {9, 12, 126}}});
}

// An absent file gives nullopt and an empty one an empty string, so a file that a run removed is
// not taken for one it cut to nothing.
std::optional<std::string> readIfThere(const char* path) {
  if (!fileExists(path))
    return std::nullopt;
  return readFile(path);
}

}  // namespace

void create(const OldOutputs& old) {
  // mkdir fails on a folder that exists, so a second create in the same directory throws before it
  // writes a file.
  if (mkdir("LOGS", 0777) != 0 || mkdir("SCREENS", 0777) != 0)
    throw std::runtime_error("cannot make the node's folders");
  writeFile(configPath, config);
  writeFile(logPath, log());
  if (old.dailyScreen)
    writeFile(dailyPath, "an older daily screen\r\n");
  if (old.topScreen)
    writeFile(topPath, "an older top-days screen\r\n");
  if (old.history)
    writeFile(historyPath, oldHistory(old.historyLastRunDate));
}

void create(bool withOldOutputs) {
  // The history's lastRunDate keeps its default, oldLastRunDate.
  create(OldOutputs{withOldOutputs, withOldOutputs, withOldOutputs});
}

Outputs readOutputs() {
  return {readIfThere(dailyPath), readIfThere(historyPath), readIfThere(topPath)};
}

std::string listing() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    std::string name = entry.path().lexically_relative(".").generic_string();
    if (name == lockPath) {
      EXPECT_TRUE(entry.is_regular_file() && entry.file_size() == 0) << "the lock file";
      continue;
    }
    names.push_back(name);
  }
  // The iterator gives names in no set order; sorted, they can be compared with expectedListing as
  // one string.
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names)
    joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

std::string expectedListing(const Outputs& outputs) {
  // The names are added in the byte order that listing sorts into, so a new one must go in at its
  // sorted place.
  std::string names = "LOGS LOGS/NODE3.LOG NODE3.CFG SCREENS";
  if (outputs.daily)
    names += " SCREENS/DAILY.ANS";
  if (outputs.top)
    names += " SCREENS/TOP.ANS";
  if (outputs.history)
    names += " TOPDAY03.KEL";
  return names;
}

Result run() {
  Console console = capturingConsole();
  int code = runDaily(today, configPath, console);
  return {code, std::string(console.captured, console.capturedLength),
          std::string(console.capturedErrors, console.capturedErrorsLength)};
}

Result backfill() {
  Console console = capturingConsole();
  console.programName = "kelbro-backfill";
  int code = runBackfill(today, configPath, console, noProgress);
  return {code, std::string(console.captured, console.capturedLength),
          std::string(console.capturedErrors, console.capturedErrorsLength)};
}

Result report() {
  Console console = capturingConsole("kelbro-report");
  ReportEnvironment environment{dayNumber(today), false, false, noReportProgress, "", "", 0};
  const char* arguments[] = {"kelbro-report", "--oneline", configPath};
  ReportResult result = runReport(3, arguments, environment, console);
  return {result.exitCode, result.output,
          std::string(console.capturedErrors, console.capturedErrorsLength)};
}

std::string describe(const std::optional<std::string>& file) {
  if (!file)
    return "(absent)";
  std::string shown;
  // Unsigned, so that a byte such as 0xC4 is written \xC4 and not as a negative number; ESC comes
  // out as \x1B.
  for (unsigned char c : file->substr(0, 120)) {
    if (c >= 32 && c < 127) {
      shown += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  return shown + (file->size() > 120 ? "..." : "") + " (" + std::to_string(file->size()) +
         " bytes)";
}

void expectFile(const char* name, const std::optional<std::string>& actual,
                const std::optional<std::string>& expected) {
  // Compared as optionals: an absent file and an empty one differ. The failure doesn't end the
  // test, so the files after it are still checked.
  EXPECT_TRUE(actual == expected) << name << " holds " << describe(actual) << "\nexpected "
                                  << describe(expected);
}

}  // namespace nodeFiles
