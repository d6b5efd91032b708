// A day of a million distinct callers: the scan, in one piece and in
// parts, and the callers' figures the views sum from it cost time in
// proportion to the callers, not to their square, and stay exact.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "figures/all_days_figures_scanner.h"
#include "figures/parts_scan.h"
#include "report/aggregate.h"
#include "report/series.h"
#include "support/memory_file.h"

namespace {

// Under an emulator the programs run many times slower: the day is smaller
// there and its time is no measure; nor is it under the sanitizers, which
// slow every memory access.
constexpr bool emulated = sizeof(KELBRO_EMULATOR) > 1;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool timed = false;
#else
constexpr bool timed = !emulated;
#endif
constexpr int callerCount = emulated ? 200000 : 1000000;
constexpr int callersPerBlock = 4;
// A second or two on a quiet machine; a search of the day's list for each
// caller took minutes.  The bound leaves room for a machine busy with other
// work, and still tells the two apart.
constexpr double boundSeconds = 60;

std::string callerName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "C%07d", i);
  return name;
}

// Blocks of four sessions of a minute, each caller new.  The first caller
// of a block downloads a file; a door opened before a block's first login
// counts for the last caller of the block before, whose day waits for a
// login of its own meanwhile.
std::string manyCallersLog() {
  std::string log;
  log.reserve(static_cast<std::size_t>(callerCount) * 64);
  for (int i = 0; i < callerCount; i += callersPerBlock) {
    log += "10:00 CONNECT 2400\n10:00 30th December, 2026\n10:00 Opened door D\n";
    for (int k = i; k < i + callersPerBlock; ++k) {
      log += "10:00 Login: " + callerName(k) + "\n";
      if (k == i)
        log += "10:00 Downloaded: F\n";
      log += "10:01 Logout: \n";
    }
    log += "10:01 ----------------\n";
  }
  return log;
}

CallerFigures expectedFigures(int i) {
  CallerFigures figures{1, 1, 0, 0, 0, 0, 0};
  figures.downloads = i % callersPerBlock == 0 ? 1 : 0;
  figures.doors = i % callersPerBlock == callersPerBlock - 1 && i + 1 < callerCount ? 1 : 0;
  return figures;
}

std::size_t fieldIndex(const std::string& name) {
  for (std::size_t i = 0; i < callerFieldCount; ++i) {
    if (callerFields[i].name == name)
      return i;
  }
  return callerFieldCount;
}

// The one day and every caller's figures, as the log has them: the callers
// numbered as the log first names them.
void expectManyCallers(const LogFigures& figures, const std::string& label) {
  SCOPED_TRACE(label);
  ASSERT_EQ(figures.days.size(), 1u);
  ASSERT_EQ(figures.callers.size(), static_cast<std::size_t>(callerCount));
  const DayFigures& day = figures.days[0];
  EXPECT_EQ(day.calls, callerCount);
  ASSERT_EQ(day.callers.size(), static_cast<std::size_t>(callerCount));
  int wrong = 0;
  for (std::size_t n = 0; n < day.callers.size(); ++n) {
    const CallerDay& entry = day.callers[n];
    CallerFigures want = expectedFigures(static_cast<int>(n));
    bool same = entry.caller == n && figures.callers[n] == callerName(static_cast<int>(n));
    for (const CallerField& field : callerFields)
      same = same && entry.figures.*field.member == want.*field.member;
    if (!same && ++wrong <= 5)
      ADD_FAILURE() << "caller " << entry.caller << " at " << n;
  }
  EXPECT_EQ(wrong, 0);
}

// The processor time of the whole process, every thread's: a machine busy
// with other work does not stretch it as it stretches the clock.
double secondsSince(std::clock_t start) {
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// The report's own way: the log cut into parts on several threads, each
// part's callers numbered anew and joined; then two nodes of the same day,
// whose callers the whole BBS adds up, and the top callers of the day.
TEST(ManyCallers, OneDayOfAMillionCallersScansAndSumsInTime) {
  MemoryFile log(manyCallersLog());
  double seconds = 0;
  std::clock_t start = std::clock();
  LogFigures figures;
  ASSERT_EQ(scanDayFiguresInParts(log.fd(), FigureOptions{}, nullptr, fastestScanMethod(),
                                  PartsPlan{4, static_cast<unsigned long long>(callerCount) * 16},
                                  figures),
            ScanStatus::ok);
  seconds += secondsSince(start);
  expectManyCallers(figures, "the scan");

  LogFigures copy = figures;
  start = std::clock();
  CallerBook book;
  std::vector<Series> nodes;
  for (LogFigures* node : {&figures, &copy}) {
    NodeSource source;
    source.config.nodeNumber = static_cast<std::int16_t>(nodes.size() + 1);
    source.config.openHours = 24;
    source.figures = std::move(*node);
    nodes.push_back(nodeSeries(source, book, {}));
  }
  Series bbs = wholeBbsSeries(nodes);
  DaySpan span{bbs.days[0].day, bbs.days[0].day};
  std::vector<CallerTotal> top = topCallers(bbs, book, span, SortKey::downloads, 3);
  seconds += secondsSince(start);
  EXPECT_EQ(bbs.days[0].callers.size(), static_cast<std::size_t>(callerCount));
  ASSERT_EQ(top.size(), 3u);
  for (std::size_t n = 0; n < top.size(); ++n) {
    EXPECT_EQ(book.names[top[n].caller], callerName(static_cast<int>(n) * callersPerBlock));
    EXPECT_EQ(top[n].figures[fieldIndex("calls")], 2);
    EXPECT_EQ(top[n].figures[fieldIndex("downloads")], 2);
  }
  if (timed) {
    EXPECT_LT(seconds, boundSeconds) << "the scan and the sums took " << seconds << " s";
  }
}

}  // namespace
