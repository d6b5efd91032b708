// The store fed a log in pieces, cut at random offsets (inside a line,
// inside a block, across midnight), one run a piece, holds exactly the days
// of one scan of the whole log: generated and tricky logs, with and without
// a caller left out.
#include "store/store_feed.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>

#include "figures/parts_scan.h"
#include "platform/file_system.h"
#include "store/store_db.h"
#include "store/store_lists.h"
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

// What the tables of the days hold.  A day's pack numbers its callers in
// the order the scan that wrote it met them, which differs from one way
// of feeding to another: packs are compared by what they say.
struct StoredRows {
  std::string rows;               // every row of the other tables, in the order of its key
  std::vector<LogFigures> packs;  // each day's pack, its callers numbered by name
  std::string logins;             // each pack's latest login
};

void takePack(StoredRows& stored, std::string_view bytes) {
  DayStates pack;
  ASSERT_TRUE(decodeDayStates(bytes, pack));
  ASSERT_EQ(pack.days.size(), 1u);
  const DayState& day = pack.days[0];
  stored.packs.push_back(byName(LogFigures{{day.figures}, pack.callers}));
  stored.logins += std::to_string(day.figures.day) + (day.haveLogin ? " at " : " none ") +
                   std::to_string(day.loginTime.hour) + ":" + std::to_string(day.loginTime.minute) +
                   ":" + std::to_string(day.loginTime.second) + " " +
                   (day.loginCaller >= 0 ? pack.callers.at(day.loginCaller) : "") + "\n";
}

StoredRows storedRows() {
  Store store;
  std::string reason;
  EXPECT_TRUE(openStore("STORE.DB", 5, store, reason)) << reason;
  StoredRows stored;
  std::ostringstream rows;
  std::vector<std::string> tables(std::begin(dayTables), std::end(dayTables));
  for (const DayListView& list : dayListViews)
    tables.emplace_back(list.view);
  for (const std::string& table : tables) {
    rows << table << "\n";
    std::string select = "SELECT * FROM " + table + " ORDER BY source, date";
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(store.db.get(), select.c_str(), -1, &statement, nullptr),
              SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        auto bytes = static_cast<const char*>(sqlite3_column_blob(statement, i));
        std::string_view value(bytes, bytes == nullptr ? 0 : sqlite3_column_bytes(statement, i));
        if (sqlite3_column_type(statement, i) == SQLITE_BLOB)
          takePack(stored, value);
        else
          rows << (i > 0 ? "|" : "") << sqlite3_column_type(statement, i) << ":" << value;
      }
      rows << "\n";
    }
    sqlite3_finalize(statement);
  }
  stored.rows = rows.str();
  return stored;
}

// Years of short days, more than a store writes at once.
std::string yearsOfDays(int days) {
  const char* names[] = {"Anna Berg", "Bo Lind", "Carl Ek", "anna berg"};
  int first = dayOf("1st January, 2021");
  std::string log;
  for (int day = first; day < first + days; ++day) {
    std::string name = names[day % 4], other = names[(day / 3) % 4];
    log += connectLine + dateLine(textOf(day).c_str()) + "10:01 Login: " + name +
           "\r\n10:31 Logout: " + name + "\r\n" + connectLine + "11:00 Login: " + other +
           "\r\n11:05 Logout: " + other + "\r\n" + separatorLine;
  }
  return log;
}

// A first import writes its rows in another order than the nights that
// add a day or two: the rows must come out the same.
TEST(StoreFeed, AFirstImportStoresTheRowsOfTheSameDaysFedNightByNight) {
  std::vector<Case> cases = {
      {"generated", generatedLog(8, 300u << 10)},
      {"tricky", withMoreDashes(trickyLog(9, 120u << 10).bytes, 9)},
      {"years of short days", yearsOfDays(2500)},
  };
  std::mt19937 random(13);
  for (const Case& test : cases) {
    for (bool leaveOut : {false, true}) {
      SCOPED_TRACE(std::string(test.name) + (leaveOut ? ", a caller left out" : ""));
      FigureOptions options;
      options.callersInOrder = false;
      if (leaveOut)
        options.leftOut = {wholeScan(test.log, options).callers.at(0)};
      StoredRows imported;
      {
        ScratchDir dir;
        feedNight(test.log, options);
        imported = storedRows();
      }
      ScratchDir dir;
      std::vector<std::size_t> cuts;
      for (int i = 0; i < 8; ++i)
        cuts.push_back(random() % (test.log.size() + 1));
      std::sort(cuts.begin(), cuts.end());
      cuts.push_back(test.log.size());
      for (std::size_t cut : cuts)
        feedNight(test.log.substr(0, cut), options);
      StoredRows nightly = storedRows();
      EXPECT_EQ(nightly.rows, imported.rows);
      EXPECT_EQ(nightly.logins, imported.logins);
      ASSERT_EQ(nightly.packs.size(), imported.packs.size());
      for (std::size_t i = 0; i < imported.packs.size(); ++i)
        EXPECT_EQ(figuresDifferences(imported.packs[i], nightly.packs[i]), "");
    }
  }
}

}  // namespace
