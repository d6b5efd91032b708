// The store fed a log in pieces, cut at random offsets (inside a line,
// inside a block, across midnight), one run a piece, holds exactly the days
// of one scan of the whole log: generated and tricky logs, with and without
// a caller left out.
#include "store/store_feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "figures/parts_scan.h"
#include "platform/file_system.h"
#include "store/store_open.h"
#include "store/store_rows.h"
#include "support/differential_logs.h"
#include "support/figure_differences.h"
#include "support/memory_file.h"
#include "support/scratch_dir.h"
#include "support/tricky_log.h"

namespace {

// The figures with every caller numbered by the order of the names, so
// that two lists that name the same callers in another order compare equal.
LogFigures byName(LogFigures figures) {
  std::vector<std::string> names = figures.callers;
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::map<std::string, std::uint32_t> numbers;
  for (std::size_t i = 0; i < names.size(); ++i)
    numbers[names[i]] = static_cast<std::uint32_t>(i);
  auto renumber = [&](std::uint32_t& caller) { caller = numbers[figures.callers[caller]]; };
  for (DayFigures& day : figures.days) {
    for (CallerDay& caller : day.callers)
      renumber(caller.caller);
    std::sort(day.callers.begin(), day.callers.end(),
              [](const CallerDay& a, const CallerDay& b) { return a.caller < b.caller; });
    for (std::uint32_t& caller : day.leftOutCallers)
      renumber(caller);
    std::sort(day.leftOutCallers.begin(), day.leftOutCallers.end());
    if (day.longestSession.minutes > 0)
      renumber(day.longestSession.caller);
  }
  figures.callers = names;
  return figures;
}

LogFigures wholeScan(const std::string& log, const FigureOptions& options) {
  MemoryFile file(log);
  LogFigures figures;
  EXPECT_EQ(scanDayFigures(file.fd(), options, nullptr, figures), ScanStatus::ok);
  return figures;
}

// One night's run: the log as it stands fed into the store, committed.
void feedNight(const std::string& log, const FigureOptions& options) {
  writeFile("NODE.LOG", log);
  Store store;
  std::string reason;
  ASSERT_TRUE(openStore("STORE.DB", 5, store, reason)) << reason;
  int fd = fsOpenRead("NODE.LOG");
  ASSERT_GE(fd, 0);
  FileInfo info;
  ASSERT_EQ(fsInspectOpen(fd, info), 0);
  FeedInput input{1, "NODE.LOG", fd, info.size, info.identity};
  EXPECT_EQ(feedNodeLog(store.db.get(), input, options, nullptr), ScanStatus::ok);
  fsClose(fd);
  ASSERT_TRUE(commitStore(store, reason)) << reason;
}

LogFigures storedDays() {
  Store store;
  std::string reason;
  EXPECT_TRUE(openStore("STORE.DB", 5, store, reason)) << reason;
  return readNodeDays(store.db.get(), 1, 0, calendarDayCount - 1, true);
}

struct Case {
  const char* name;
  std::string log;
};

TEST(StoreFeed, ALogFedInPiecesGivesTheDaysOfOneWholeScan) {
  std::vector<Case> cases = {
      {"generated", generatedLog(3, 300u << 10)},
      {"generated, sessions on the last day", generatedLog(4, 200u << 10)},
      {"tricky", withMoreDashes(trickyLog(5, 120u << 10).bytes, 5)},
      {"tricky, another", withMoreDashes(trickyLog(6, 120u << 10).bytes, 6)},
      {"blocks across boundaries", boundaryLog(7, 300u << 10).bytes},
  };
  std::mt19937 random(11);
  for (const Case& test : cases) {
    for (bool leaveOut : {false, true}) {
      SCOPED_TRACE(std::string(test.name) + (leaveOut ? ", a caller left out" : ""));
      ScratchDir dir;
      FigureOptions options;
      options.callersInOrder = false;
      LogFigures expected = wholeScan(test.log, options);
      if (leaveOut && !expected.callers.empty()) {
        options.leftOut = {expected.callers.front()};
        expected = wholeScan(test.log, options);
      }
      std::vector<std::size_t> cuts;
      for (int i = 0; i < 6; ++i)
        cuts.push_back(random() % (test.log.size() + 1));
      std::sort(cuts.begin(), cuts.end());
      cuts.push_back(test.log.size());
      for (std::size_t cut : cuts)
        feedNight(test.log.substr(0, cut), options);
      EXPECT_EQ(figuresDifferences(byName(expected), byName(storedDays())), "");
    }
  }
}

}  // namespace
