// The scan of every day's figures fed a log in pieces, as a store feeds it
// night after night, against one scan of the whole log: each run resumes
// where the one before said it may, its days before served from what the
// runs before handed back (the days they touched, the snapshot for the
// days after the place it resumes at), and at the end every field of every
// day must be what the whole scan finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "figures/parts_scan.h"
#include "figures/resume_scan.h"
#include "support/differential_logs.h"
#include "support/figure_differences.h"
#include "support/memory_file.h"
#include "support/scan_report.h"
#include "support/tricky_log.h"

namespace {

using Names = std::shared_ptr<const std::vector<std::string>>;

// What a store keeps of a log between runs.
struct Kept {
  std::map<int, std::pair<DayState, Names>> rows;  // each day at the end of what was read
  std::string snapshot;                            // encoded
  unsigned long long resumeAt = 0;
};

bool servedBefore(const Kept& kept, const DayStates& snapshot, int day, DayState& state,
                  std::vector<std::string>& names) {
  for (const DayState& entry : snapshot.days) {
    if (entry.figures.day != day)
      continue;
    if (!entry.hasBlock)
      return false;
    state = entry;
    names = snapshot.callers;
    return true;
  }
  auto row = kept.rows.find(day);
  if (row == kept.rows.end())
    return false;
  state = row->second.first;
  names = *row->second.second;
  return true;
}

// One night's run over the log as it stands at `size` bytes.
void feed(Kept& kept, const std::string& log, std::size_t size, const FigureOptions& options) {
  MemoryFile file(log.substr(0, size));
  DayStates snapshot;
  ASSERT_TRUE(decodeDayStates(kept.snapshot, snapshot));
  auto before = [&](int day, DayState& state, std::vector<std::string>& names) {
    return servedBefore(kept, snapshot, day, state, names);
  };
  ResumedScan run;
  ASSERT_EQ(resumeDayFigures(file.fd(), kept.resumeAt, options, nullptr, before, run),
            ScanStatus::ok);
  ASSERT_EQ(run.end, size);
  ASSERT_GE(run.resumeAt, kept.resumeAt);
  ASSERT_LE(run.resumeAt, size);
  auto names = std::make_shared<const std::vector<std::string>>(run.days.callers);
  for (DayState& state : run.days.days)
    kept.rows[state.figures.day] = {state, names};
  kept.snapshot = encodeDayStates(run.atResume);
  kept.resumeAt = run.resumeAt;
}

// Figures with the callers numbered in the order of their names, so that
// two scans that met them in different orders compare.
LogFigures byNames(LogFigures figures, bool callersInOrder) {
  std::vector<std::uint32_t> order(figures.callers.size());
  for (std::uint32_t k = 0; k < order.size(); ++k)
    order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return figures.callers[a] < figures.callers[b];
  });
  std::vector<std::uint32_t> number(order.size());
  LogFigures out;
  for (std::uint32_t k = 0; k < order.size(); ++k) {
    number[order[k]] = k;
    out.callers.push_back(figures.callers[order[k]]);
  }
  for (DayFigures& day : figures.days) {
    for (CallerDay& entry : day.callers)
      entry.caller = number[entry.caller];
    if (callersInOrder)
      std::sort(day.callers.begin(), day.callers.end(),
                [](const CallerDay& a, const CallerDay& b) { return a.caller < b.caller; });
    for (std::uint32_t& caller : day.leftOutCallers)
      caller = number[caller];
    if (day.longestSession.minutes > 0)
      day.longestSession.caller = number[day.longestSession.caller];
    out.days.push_back(std::move(day));
  }
  return out;
}

// The kept rows as one scan's figures.
LogFigures keptFigures(const Kept& kept) {
  LogFigures figures;
  std::map<std::string, std::uint32_t> numbers;
  for (const auto& [day, row] : kept.rows) {
    DayFigures f = row.first.figures;
    const std::vector<std::string>& names = *row.second;
    auto number = [&](std::uint32_t caller) {
      auto [at, added] = numbers.emplace(names[caller], figures.callers.size());
      if (added)
        figures.callers.push_back(names[caller]);
      return at->second;
    };
    for (CallerDay& entry : f.callers)
      entry.caller = number(entry.caller);
    for (std::uint32_t& caller : f.leftOutCallers)
      caller = number(caller);
    if (f.longestSession.minutes > 0)
      f.longestSession.caller = number(f.longestSession.caller);
    figures.days.push_back(std::move(f));
  }
  return figures;
}

LogFigures wholeScan(const std::string& log, const FigureOptions& options) {
  MemoryFile file(log);
  LogFigures figures;
  EXPECT_EQ(scanDayFigures(file.fd(), options, nullptr, figures), ScanStatus::ok);
  return figures;
}

// Feeds `log` cut at `cuts` (ascending), then whole, and compares.
bool agreesInPieces(const std::string& log, std::vector<std::size_t> cuts,
                    const FigureOptions& options, const std::string& label) {
  Kept kept;
  kept.snapshot = encodeDayStates(DayStates{});
  cuts.push_back(log.size());
  for (std::size_t cut : cuts) {
    feed(kept, log, cut, options);
    if (testing::Test::HasFatalFailure())
      return false;
  }
  std::string differences =
      figuresDifferences(byNames(wholeScan(log, options), options.callersInOrder),
                         byNames(keptFigures(kept), options.callersInOrder));
  if (differences.empty())
    return true;
  std::string at;
  for (std::size_t cut : cuts)
    at += " " + std::to_string(cut);
  ADD_FAILURE() << label << ", cut at" << at << "\n"
                << differences.substr(0, 4000) << "the log:\n"
                << printableLog(log, 6000);
  return false;
}

std::vector<std::size_t> randomCuts(std::mt19937_64& random, std::size_t size, int count) {
  std::vector<std::size_t> cuts;
  for (int k = 0; k < count; ++k)
    cuts.push_back(std::uniform_int_distribution<std::size_t>(0, size)(random));
  std::sort(cuts.begin(), cuts.end());
  return cuts;
}

TEST(ResumeScan, GeneratedLogsFedInPiecesGiveTheWholeScan) {
  std::mt19937_64 random(24);
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    std::string log = generatedLog(seed, 200u << 10);
    if (!agreesInPieces(log, randomCuts(random, log.size(), 6), FigureOptions{},
                        "generated log " + std::to_string(seed)))
      return;
  }
}

TEST(ResumeScan, SnapshotsComeBackAsTheyWent) {
  DayStates states;
  states.callers = {"Ann Example", "", std::string("odd\0name\x1a", 10)};
  DayState& day = states.days.emplace_back();
  day.figures.day = 12345;
  day.figures.values[0] = -7;
  day.figures.values[3] = INT16_MAX;
  day.figures.leftOutValues[1] = INT32_MIN;
  day.figures.leftOutCallers = {2};
  day.figures.newUserNames = {"New Caller", ""};
  day.figures.calls = 3;
  day.figures.callsBySpeed = {{2400, 2}, {~0u, 1}};
  day.figures.callsByHour[23] = 5;
  day.figures.minutesByHour[0] = 61;
  day.figures.callers = {{0, {1, 2, 3, 4, 5, 6, 7}}, {2, {0, -1, 0, 0, 0, 0, 0}}};
  day.figures.longestSession = {90, 2, {0, 59, 23}};
  day.haveLogin = true;
  day.loginTime = {0, -3, 99};
  day.loginCaller = 1;
  DayState& none = states.days.emplace_back();
  none.figures.day = 0;
  none.hasBlock = false;

  DayStates back;
  ASSERT_TRUE(decodeDayStates(encodeDayStates(states), back));
  ASSERT_EQ(back.callers, states.callers);
  ASSERT_EQ(back.days.size(), 2u);
  LogFigures sent{{states.days[0].figures, states.days[1].figures}, states.callers};
  LogFigures got{{back.days[0].figures, back.days[1].figures}, back.callers};
  EXPECT_EQ(figuresDifferences(sent, got), "");
  EXPECT_TRUE(back.days[0].haveLogin);
  EXPECT_EQ(back.days[0].loginTime.minute, -3);
  EXPECT_EQ(back.days[0].loginTime.hour, 99);
  EXPECT_EQ(back.days[0].loginCaller, 1);
  EXPECT_TRUE(back.days[0].hasBlock);
  EXPECT_FALSE(back.days[1].hasBlock);
  EXPECT_FALSE(back.days[1].haveLogin);
}

}  // namespace
