// A night from the store reads only the days its views show, and sums of
// the rest; what it writes must not change for that.  The same nights are
// run twice: once fed into a store night by night, across a rotation, and
// once from the whole logs without a store; the bulletins, the web page,
// the JSON and the CSV must be the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/calendar.h"
#include "loggen/log_generator.h"
#include "support/node_config.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"
#include "support/tricky_log.h"

namespace {

const char today[] = " --today 2026-12-20";

std::string generatedUntil(std::uint64_t seed, int days, int year, int month, int day) {
  LogGeneratorOptions options;
  options.seed = seed;
  options.dayCount = days;
  options.lastDay = calendarDateFromYmd(year, month, day);
  return generateLog(options);
}

// Years of a node in few bytes: a few days now and then since 2022 (days
// before last year, which the store gives summed), a tricky stretch, a
// season of 2023 that ends on `month`/`day`, and the last weeks whole.
std::string longLog(std::uint64_t seed, int month, int day) {
  std::string log = generatedUntil(seed, 3, 2022, 3, 10);
  log += trickyLog(seed, 40000).bytes;
  log += generatedUntil(seed + 1, 90, 2023, month, day);
  log += generatedUntil(seed + 2, 3, 2024, 2, 29);
  log += generatedUntil(seed + 3, 5, 2024, 12, 31);
  log += generatedUntil(seed + 4, 4, 2025, 6, 15);
  log += generatedUntil(seed + 5, 40, 2026, 12, 19);
  return log;
}

// The start of the line of dashes at or after `from`.
std::size_t dashesAfter(const std::string& log, std::size_t from) {
  std::size_t dashes = log.find(" -----", from);
  if (dashes == std::string::npos)
    return log.size();
  return log.rfind('\n', dashes) + 1;
}

void appendFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

Process reportIn(const std::string& folder, const std::string& arguments) {
  std::string back = std::filesystem::current_path().string();
  EXPECT_EQ(chdir(folder.c_str()), 0);
  Process run = runReportBinary("--report-config report.conf" + std::string(today) + arguments);
  EXPECT_EQ(chdir(back.c_str()), 0);
  return run;
}

// Two nodes in `folder`, their logs N1.LOG and N2.LOG, a caller left out,
// and the bulletins and web page in folders of their own.
void writeNodes(const std::string& folder, const std::string& leftOut, bool store) {
  std::filesystem::create_directories(folder + "/bulletins");
  std::filesystem::create_directories(folder + "/web");
  writeFile(folder + "/N1.CFG", nodeConfigOf(1, 18, "N1.LOG"));
  writeFile(folder + "/N2.CFG", nodeConfigOf(2, 24, "N2.LOG"));
  writeFile(folder + "/report.conf",
            "node N1.CFG\nnode N2.CFG\nbulletins bulletins\nweb web\n"
            "exclude " +
                leftOut + "\n" + (store ? "store STORE.DB\n" : ""));
}

// Where a log's last block starts: what its last night brings.
std::size_t lastBlock(const std::string& log) { return log.rfind('\n', log.rfind(" -----")) + 1; }

// Node 1's log grows night by night and is copied and cut half-way, so
// that a day is joined from two sources; node 2's comes whole.  Each
// without its last block, which lastNight brings.
void feedStore(const std::vector<std::string>& logs) {
  writeFile("store/N1.LOG", "");
  writeFile("store/N2.LOG", logs[1].substr(0, lastBlock(logs[1])));
  std::mt19937 random(3);
  const std::string& log = logs[0];
  std::size_t held = lastBlock(log);
  std::size_t rotation = dashesAfter(log, log.size() - log.size() / 8);
  ASSERT_LT(rotation, held);
  std::vector<std::size_t> cuts{0, rotation, held};
  for (int i = 0; i < 6; ++i)
    cuts.push_back(log.size() / 2 + random() % (held - log.size() / 2));
  std::sort(cuts.begin(), cuts.end());
  for (std::size_t i = 1; i < cuts.size(); ++i) {
    if (cuts[i - 1] == rotation) {
      writeFile("store/N1.LOG.1", log.substr(0, rotation));
      writeFile("store/N1.LOG", "");
    }
    appendFile("store/N1.LOG", log.substr(cuts[i - 1], cuts[i] - cuts[i - 1]));
    Process night = reportIn("store", "");
    ASSERT_EQ(night.code, 0) << night.errors;
  }
}

// The page says when it was made, to the minute: that is all that may differ.
std::string withoutTime(const std::string& page) {
  static const std::regex made("<time[^>]*>[^<]*</time>");
  return std::regex_replace(page, made, "<time>");
}

void expectSameFiles(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator("logs/" + folder)) {
    std::string name = entry.path().filename().string();
    SCOPED_TRACE(folder + "/" + name);
    std::string fromStore = readFile("store/" + folder + "/" + name);
    std::string fromLogs = readFile(entry.path().string());
    if (folder == "web") {
      fromStore = withoutTime(fromStore);
      fromLogs = withoutTime(fromLogs);
    }
    EXPECT_FALSE(fromLogs.empty());
    EXPECT_EQ(fromStore, fromLogs);
  }
}

// The run that stores the last blocks of both logs publishes at once: its
// views read the days its refresh has just summed.
void lastNight(const std::vector<std::string>& logs) {
  appendFile("store/N1.LOG", logs[0].substr(lastBlock(logs[0])));
  appendFile("store/N2.LOG", logs[1].substr(lastBlock(logs[1])));
  Process fromStore = reportIn("store", " --publish");
  Process fromLogs = reportIn("logs", " --publish");
  ASSERT_EQ(fromLogs.code, 0) << fromLogs.errors;
  EXPECT_EQ(fromStore.code, 0) << fromStore.errors;
  SCOPED_TRACE("the last night");
  expectSameFiles("bulletins");
  expectSameFiles("web");
  // The store was closed before the run ended: all of it is in the file.
  EXPECT_FALSE(fileExists("store/STORE.DB-wal"));
}

TEST(ReportStoreWindow, ANightFromTheStoreWritesWhatTheLogsGive) {
  ScratchDir dir;
  // The nodes' seasons of 2023 share one day, 31 March, a day of each like
  // its others: summed, it is a busiest day of the whole BBS and of no
  // node.
  std::vector<std::string> logs{longLog(41, 3, 31), longLog(57, 6, 28)};
  // A caller of the last weeks and of the years before.
  std::smatch login;
  ASSERT_TRUE(std::regex_search(logs[0], login, std::regex("Login: ([A-Za-z]+ [A-Za-z]+)")));
  std::string leftOut = login[1];
  writeNodes("store", leftOut, true);
  writeNodes("logs", leftOut, false);
  writeFile("logs/N1.LOG", logs[0]);
  writeFile("logs/N2.LOG", logs[1]);
  feedStore(logs);
  lastNight(logs);
  const char* const runs[] = {
      "",
      " --json",
      " --json -d -w -m -y -t 12 -H --callers 30 --new-users",
      " --json -t 5 --callers 3 --by messages",
      " --csv -y",
      " --csv --top 15 --by calls",
      " --csv --callers 20 --by downloads",
      " -y -H -t 20",
  };
  const char* const nodes[] = {"", " --node 1", " --node 2"};
  for (const char* node : nodes) {
    for (const char* views : runs) {
      SCOPED_TRACE(std::string(node) + views);
      Process fromStore = reportIn("store", node + std::string(views));
      Process fromLogs = reportIn("logs", node + std::string(views));
      ASSERT_EQ(fromLogs.code, 0) << fromLogs.errors;
      EXPECT_EQ(fromStore.code, 0) << fromStore.errors;
      EXPECT_EQ(fromStore.output, fromLogs.output);
      EXPECT_EQ(fromStore.errors, fromLogs.errors);
    }
    SCOPED_TRACE(std::string(node) + " --publish");
    Process fromStore = reportIn("store", node + std::string(" --publish"));
    Process fromLogs = reportIn("logs", node + std::string(" --publish"));
    ASSERT_EQ(fromLogs.code, 0) << fromLogs.errors;
    EXPECT_EQ(fromStore.code, 0) << fromStore.errors;
    expectSameFiles("bulletins");
    expectSameFiles("web");
  }
}

// Callers who called only in the years before last year, many of them,
// and the last days' few: the first callers over every day are mostly
// of the earlier ones, which the store gives summed.
TEST(ReportStoreWindow, TheFirstCallersOfEarlierYearsAreThoseOfTheLogs) {
  ScratchDir dir;
  std::string log = generatedUntil(71, 240, 2023, 12, 31) + generatedUntil(72, 2, 2026, 12, 19);
  for (const char* folder : {"store", "logs"}) {
    std::filesystem::create_directories(std::string(folder) + "/bulletins");
    std::filesystem::create_directories(std::string(folder) + "/web");
    writeFile(std::string(folder) + "/N1.CFG", nodeConfigOf(1, 18, "N1.LOG"));
    writeFile(std::string(folder) + "/report.conf",
              std::string("node N1.CFG\nbulletins bulletins\nweb web\n") +
                  (folder == std::string("store") ? "store STORE.DB\n" : ""));
  }
  writeFile("logs/N1.LOG", log);
  writeFile("store/N1.LOG", log.substr(0, lastBlock(log)));
  Process first = reportIn("store", "");
  ASSERT_EQ(first.code, 0) << first.errors;
  appendFile("store/N1.LOG", log.substr(lastBlock(log)));
  const char* const runs[] = {
      " --publish",
      " --callers 25 --by calls",
      " --json --callers 40 --by downloads",
      " --csv --callers 12 --by messages",
      " --callers 60",
  };
  for (const char* views : runs) {
    SCOPED_TRACE(views);
    Process fromStore = reportIn("store", views);
    Process fromLogs = reportIn("logs", views);
    ASSERT_EQ(fromLogs.code, 0) << fromLogs.errors;
    EXPECT_EQ(fromStore.code, 0) << fromStore.errors;
    EXPECT_EQ(fromStore.output, fromLogs.output);
    EXPECT_FALSE(fileExists("store/STORE.DB-wal"));
  }
  expectSameFiles("bulletins");
  expectSameFiles("web");
}

}  // namespace
