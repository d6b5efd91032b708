#include "figures/figure_parts.h"

#include <algorithm>
#include <utility>

#include "platform/task_threads.h"

#include "core/calendar.h"
#include "figures/caller_name.h"
#include "figures/figure_sums.h"

namespace {

const int onlineMinutesValue = dayValueIndex(&DayStatistics::onlineMinutes);

// The whole log's number for each of the part's callers.
std::vector<std::uint32_t> numberCallers(FigureJoin& join, std::vector<std::string>& names) {
  std::vector<std::uint32_t> numbers;
  numbers.reserve(names.size());
  for (std::string& name : names) {
    auto found = join.callerNumbers.find(name);
    if (found != join.callerNumbers.end()) {
      numbers.push_back(found->second);
      continue;
    }
    std::uint32_t number = static_cast<std::uint32_t>(join.callers.size());
    join.callerNumbers.emplace(name, number);
    join.callerLeftOut.push_back(!join.leftOutKeys.empty() &&
                                 join.leftOutKeys.count(callerNameKey(name)) != 0);
    join.callers.push_back(std::move(name));
    numbers.push_back(number);
  }
  return numbers;
}

bool anyFigure(const CallerFigures& figures) {
  for (const CallerField& field : callerFields) {
    if (figures.*field.member != 0)
      return true;
  }
  return false;
}

// What the part's day owes to the day's latest login before the part.
void settleEarly(const FigureJoin& join, DayEntry& total, const DayEntry& part) {
  if (!total.haveLogin)
    return;
  bool counted = !join.callerLeftOut[static_cast<std::size_t>(total.caller)];
  std::int32_t caller = counted ? total.caller : -1;
  DayFigures& figures = total.figures;
  for (ClockTime logout : part.earlyLogouts) {
    addOwnSession(figures, total.callerPlaces, total.loginTime, logout, caller,
                  join.options.keepCallers);
    if (!counted)
      addCount(figures.leftOutValues[onlineMinutesValue], minutesBetween(total.loginTime, logout));
  }
  if (!counted) {
    for (int k = 0; k < dayValueCount; ++k)
      addCount(figures.leftOutValues[k], part.earlyValues.value[k]);
  }
  if (counted && anyFigure(part.earlyCaller))
    addCallerFigures(
        figuresOf(total.figures.callers, total.callerPlaces, static_cast<std::uint32_t>(caller)),
        part.earlyCaller);
}

// Counts that only go up, each saturating as the scan saturates it.
void addCounts(DayFigures& total, const DayFigures& part) {
  for (int k = 0; k < dayValueCount; ++k) {
    if (k != onlineMinutesValue)
      total.values[k] = static_cast<std::int16_t>(
          std::min<std::int32_t>(INT16_MAX, total.values[k] + part.values[k]));
  }
  addCount(total.calls, part.calls);
  addCount(total.callsWithoutSpeed, part.callsWithoutSpeed);
  for (const SpeedCalls& entry : part.callsBySpeed)
    addCount(callsOf(total.callsBySpeed, entry.speed), entry.calls);
  for (int hour = 0; hour < hoursPerDay; ++hour) {
    addCount(total.callsByHour[hour], part.callsByHour[hour]);
    addCount(total.minutesByHour[hour], part.minutesByHour[hour]);
  }
}

// A day the parts before have no block for is the part's as it stands,
// its callers numbered anew: with no login before, it owes nothing.
// `callersToo` false: the day's callers already have the numbers (a list of
// every caller of every day, long to walk).
void renumberNewDay(DayEntry& part, const std::vector<std::uint32_t>& numbers,
                    bool callersToo = true) {
  if (callersToo) {
    for (CallerDay& entry : part.figures.callers)
      entry.caller = numbers[entry.caller];
  }
  forgetPlaces(part.callerPlaces);
  for (std::uint32_t& caller : part.figures.leftOutCallers)
    caller = numbers[caller];
  Session& longest = part.figures.longestSession;
  if (longest.minutes > 0)
    longest.caller = numbers[longest.caller];
  if (part.haveLogin)
    part.caller = static_cast<std::int32_t>(numbers[static_cast<std::size_t>(part.caller)]);
  std::vector<ClockTime>().swap(part.earlyLogouts);
}

void takeNewDay(FigureJoin& join, DayEntry& part, const std::vector<std::uint32_t>& numbers) {
  renumberNewDay(part, numbers);
  join.days.push_back(std::move(part));
}

// The first part's days are all new, and the join takes them over where
// they stand rather than moving each (a long log's days are many).
void takeFirstPart(FigureJoin& join, FigurePart& part, const std::vector<std::uint32_t>& numbers) {
  join.days.swap(part.days);
  // The first callers the join meets keep their numbers.
  bool renumbered = false;
  for (std::size_t k = 0; k < numbers.size(); ++k)
    renumbered = renumbered || numbers[k] != k;
  for (std::size_t k = 0; k < join.days.size(); ++k) {
    DayEntry& entry = join.days[k];
    join.entryOfDay[static_cast<std::size_t>(entry.figures.day)] = static_cast<std::int32_t>(k);
    renumberNewDay(entry, numbers, renumbered);
  }
}

// Adds a later part's block of a day to the day as the parts before left
// it (numbered as the join numbers callers).
void mergeDay(const FigureJoin& join, DayEntry& total, DayEntry& part,
              const std::vector<std::uint32_t>& numbers) {
  settleEarly(join, total, part);
  DayFigures& figures = total.figures;
  const DayFigures& more = part.figures;
  std::int16_t& minutes = figures.values[onlineMinutesValue];
  minutes = applyMinutes(part.minutes, minutes);
  addCounts(figures, more);
  for (int k = 0; k < dayValueCount; ++k)
    addCount(figures.leftOutValues[k], more.leftOutValues[k]);
  for (std::uint32_t caller : more.leftOutCallers)
    noteLeftOutCaller(figures, numbers[caller]);
  figures.newUserNames.insert(figures.newUserNames.end(),
                              std::make_move_iterator(part.figures.newUserNames.begin()),
                              std::make_move_iterator(part.figures.newUserNames.end()));
  for (const CallerDay& entry : more.callers)
    addCallerFigures(figuresOf(figures.callers, total.callerPlaces, numbers[entry.caller]),
                     entry.figures);
  Session longest = more.longestSession;
  if (longest.minutes > 0)
    longest.caller = numbers[longest.caller];
  takeLonger(figures.longestSession, longest);
  if (part.haveLogin) {
    total.haveLogin = true;
    total.loginTime = part.loginTime;
    total.caller = static_cast<std::int32_t>(numbers[static_cast<std::size_t>(part.caller)]);
  }
}

void addDay(FigureJoin& join, DayEntry& part, const std::vector<std::uint32_t>& numbers) {
  std::int32_t& index = join.entryOfDay[static_cast<std::size_t>(part.figures.day)];
  if (index < 0) {
    index = static_cast<std::int32_t>(join.days.size());
    takeNewDay(join, part, numbers);
    return;
  }
  mergeDay(join, join.days[static_cast<std::size_t>(index)], part, numbers);
}

}  // namespace

void initFigureJoin(FigureJoin& join, const FigureOptions& options) {
  join = FigureJoin{};
  join.options = options;
  for (const std::string& name : options.leftOut)
    join.leftOutKeys.insert(callerNameKey(name));
  join.entryOfDay.assign(calendarDayCount, -1);
}

void joinFigurePart(FigureJoin& join, FigurePart& part) {
  std::vector<std::uint32_t> numbers = numberCallers(join, part.callers);
  if (join.days.empty()) {
    takeFirstPart(join, part, numbers);
  } else {
    // Room for every day of the part at once, and as much again.
    std::size_t most = join.days.size() + part.days.size();
    if (join.days.capacity() < most)
      join.days.reserve(std::max(most, 2 * join.days.capacity()));
    for (DayEntry& entry : part.days)
      addDay(join, entry, numbers);
  }
  part = FigurePart{};
}

LogFigures finishFigureJoin(FigureJoin& join) {
  LogFigures result;
  result.days.reserve(join.days.size());
  for (DayEntry& entry : join.days) {
    putInOrder(entry.figures, join.options.callersInOrder);
    result.days.push_back(std::move(entry.figures));
  }
  // The days of a log mostly come in the calendar's order already.
  auto earlier = [](const DayFigures& a, const DayFigures& b) { return a.day < b.day; };
  if (!std::is_sorted(result.days.begin(), result.days.end(), earlier))
    std::sort(result.days.begin(), result.days.end(), earlier);
  result.callers = std::move(join.callers);
  std::vector<DayEntry>().swap(join.days);
  return result;
}

namespace {

// What a block of a day in a part is to the whole log: a later block of
// a day that an earlier part has, added to the first one; or the day's
// first block, whose callers still have the part's numbers or already
// have the whole log's.
enum class BlockRole : std::uint8_t { later, first, firstRenumbered };

// Where the first block of a day stands: its part and its place there.
struct FirstBlock {
  std::uint32_t part;
  std::uint32_t entry;
};

struct PartsJoin {
  std::vector<std::vector<std::uint32_t>> numbers;  // of each part's callers
  std::vector<bool> renumbered;                     // whether a part's numbers change any
  std::vector<std::vector<BlockRole>> roles;        // of each part's days
  std::vector<std::size_t> firstOffset;             // where a part's first blocks go
};

bool changesNumbers(const std::vector<std::uint32_t>& numbers) {
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (numbers[k] != k)
      return true;
  }
  return false;
}

// Numbers the callers part by part and adds every later block to the first
// block of its day, in the order of the log, as joinFigurePart does.  The
// first blocks are renumbered where they stand, the few that take a later
// one here and the rest afterwards, so that only the days that cross a
// part's start cost this thread anything.
std::size_t mergeLaterBlocks(FigureJoin& join, std::vector<FigurePart>& parts, PartsJoin& plan) {
  std::vector<FirstBlock> first;
  std::size_t firstBlocks = 0;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    plan.numbers.push_back(numberCallers(join, parts[p].callers));
    plan.renumbered.push_back(changesNumbers(plan.numbers[p]));
    plan.firstOffset.push_back(firstBlocks);
    std::vector<DayEntry>& days = parts[p].days;
    std::vector<BlockRole>& roles = plan.roles.emplace_back(days.size(), BlockRole::first);
    for (std::size_t k = 0; k < days.size(); ++k) {
      std::int32_t& index = join.entryOfDay[static_cast<std::size_t>(days[k].figures.day)];
      if (index < 0) {
        index = static_cast<std::int32_t>(first.size());
        first.push_back(FirstBlock{static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(k)});
        ++firstBlocks;
        continue;
      }
      const FirstBlock& at = first[static_cast<std::size_t>(index)];
      DayEntry& total = parts[at.part].days[at.entry];
      BlockRole& role = plan.roles[at.part][at.entry];
      if (role == BlockRole::first) {
        renumberNewDay(total, plan.numbers[at.part], plan.renumbered[at.part]);
        role = BlockRole::firstRenumbered;
      }
      mergeDay(join, total, days[k], plan.numbers[p]);
      roles[k] = BlockRole::later;
    }
  }
  return firstBlocks;
}

// Hands out part `p`'s first blocks at their places in `days`, and lets
// the part go.
void handOutPart(const FigureJoin& join, FigurePart& part, const PartsJoin& plan, std::size_t p,
                 std::vector<DayFigures>& days) {
  std::size_t out = plan.firstOffset[p];
  for (std::size_t k = 0; k < part.days.size(); ++k) {
    BlockRole role = plan.roles[p][k];
    if (role == BlockRole::later)
      continue;
    DayEntry& entry = part.days[k];
    if (role == BlockRole::first)
      renumberNewDay(entry, plan.numbers[p], plan.renumbered[p]);
    putInOrder(entry.figures, join.options.callersInOrder);
    days[out++] = std::move(entry.figures);
  }
  part = FigurePart{};
}

}  // namespace

LogFigures joinFigureParts(std::vector<FigurePart>& parts, const FigureOptions& options,
                           unsigned threads) {
  FigureJoin join;
  initFigureJoin(join, options);
  PartsJoin plan;
  LogFigures result;
  result.days.resize(mergeLaterBlocks(join, parts, plan));
  std::size_t tasks = std::min<std::size_t>(threads < 1 ? 1 : threads, parts.size());
  runTasksTogether(tasks, [&](std::size_t task) {
    for (std::size_t p = task; p < parts.size(); p += tasks)
      handOutPart(join, parts[p], plan, p, result.days);
  });
  // The days of a log mostly come in the calendar's order already.
  auto earlier = [](const DayFigures& a, const DayFigures& b) { return a.day < b.day; };
  if (!std::is_sorted(result.days.begin(), result.days.end(), earlier))
    std::sort(result.days.begin(), result.days.end(), earlier);
  result.callers = std::move(join.callers);
  return result;
}
