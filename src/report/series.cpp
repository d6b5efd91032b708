/*
 * Turns each node's scanned or stored figures into a Series and adds the nodes' series up into one
 * for the whole BBS. nodeSeries first numbers the log's callers in the shared CallerBook, then
 * builds the days in threads that only read those numbers. wholeBbsSeries copies the nodes' days,
 * sorts them and merges equal days; years a store summed are added up apart from them, and
 * takeEarlierCallers brings their callers afterwards. The last functions work out which days and
 * open minutes count, going by `today`, which nodeSeries leaves at noDay.
 */
#include "report/series.h"

#include <algorithm>
#include <map>

#include <string_view>
#include <unordered_set>

#include "figures/caller_name.h"
#include "log/log_format.h"
#include "log/session_time.h"
#include "platform/cpu_cores.h"
#include "platform/task_threads.h"

// A number is the name's index in book.names, so both containers must grow together. The first
// name gets 0, and the same name on another node gets 0 again, which lets callers be summed over
// nodes. Nothing here locks the book, so threads must not call it at once.
std::uint32_t callerNumber(CallerBook& book, const std::string& name) {
  auto found = book.ids.find(name);
  if (found != book.ids.end())
    return found->second;
  std::uint32_t id = static_cast<std::uint32_t>(book.names.size());
  book.names.push_back(name);
  book.ids.emplace(name, id);
  return id;
}

namespace {

// The fewest days worth a thread of their own.
constexpr std::size_t minDaysShared = 4096;

// Keeps `total` ascending by speed, as the binary search needs. With 2400:3 in total, adding
// 1200:1 and 2400:2 gives 1200:1, 2400:5. `at` is taken anew from insert, which may move the
// vector's storage.
void addSpeeds(std::vector<SpeedTotal>& total, const std::vector<SpeedTotal>& more) {
  for (const SpeedTotal& entry : more) {
    auto at = std::lower_bound(total.begin(), total.end(), entry.speed,
                               [](const SpeedTotal& e, std::uint32_t s) { return e.speed < s; });
    if (at == total.end() || at->speed != entry.speed)
      at = total.insert(at, SpeedTotal{entry.speed, 0});
    at->calls += entry.calls;
  }
}

// The longer session; on a tie the earlier day, then the lower node.
void takeLonger(LongestSession& longest, const LongestSession& other) {
  if (other.minutes == 0)
    return;
  bool earlier = other.day < longest.day || (other.day == longest.day && other.node < longest.node);
  if (other.minutes > longest.minutes || (other.minutes == longest.minutes && earlier))
    longest = other;
}

// The log numbers its callers by itself; callerIds turns such a number into the CallerBook's. Just
// the daily values have the left-out callers' part taken off here, in 64 bits; calls, hours and
// speeds are copied as they stand.
Totals totalsOf(const DayFigures& figures, const std::vector<std::uint32_t>& callerIds, int node) {
  Totals totals;
  // The daily scan's numbers without what the callers left out add to them.
  for (int k = 0; k < dayValueCount; ++k)
    totals.values[k] = std::int64_t{figures.values[k]} - figures.leftOutValues[k];
  totals.calls = figures.calls;
  totals.callsWithoutSpeed = figures.callsWithoutSpeed;
  for (int h = 0; h < hoursPerDay; ++h) {
    totals.callsByHour[h] = figures.callsByHour[h];
    totals.minutesByHour[h] = figures.minutesByHour[h];
  }
  totals.callsBySpeed.reserve(figures.callsBySpeed.size());
  for (const SpeedCalls& entry : figures.callsBySpeed)
    totals.callsBySpeed.push_back(SpeedTotal{entry.speed, entry.calls});
  const Session& session = figures.longestSession;
  // Zero minutes mean no session, and its caller number must not then be used as an index.
  if (session.minutes > 0)
    totals.longest = LongestSession{session.minutes, callerIds[session.caller], session.login,
                                    figures.day, node};
  return totals;
}

CallerTotal callerTotalOf(const CallerDay& entry, const std::vector<std::uint32_t>& bookNumbers) {
  CallerTotal total{bookNumbers[entry.caller], {}};
  for (int i = 0; i < callerFieldCount; ++i)
    total.figures[static_cast<std::size_t>(i)] = entry.figures.*callerFields[i].member;
  return total;
}

Totals totalsOfSums(const DaySums& sums, const std::vector<std::uint32_t>& callerIds, int node) {
  Totals totals;
  std::copy(std::begin(sums.values), std::end(sums.values), totals.values);
  totals.calls = sums.calls;
  totals.callsWithoutSpeed = sums.callsWithoutSpeed;
  std::copy(std::begin(sums.callsByHour), std::end(sums.callsByHour), totals.callsByHour);
  std::copy(std::begin(sums.minutesByHour), std::end(sums.minutesByHour), totals.minutesByHour);
  for (const auto& [speed, calls] : sums.callsBySpeed)
    totals.callsBySpeed.push_back(SpeedTotal{speed, calls});
  if (sums.longest.minutes > 0)
    totals.longest = LongestSession{sums.longest.minutes, callerIds[sums.longest.caller],
                                    sums.longest.login, sums.longestDay, node};
  return totals;
}

// Caller numbers in `stored` count in the node's own list, so each passes through callerIds before
// it can meet another node's.
EarlierDays earlierDaysOf(const StoredEarlier& stored, const std::vector<std::uint32_t>& callerIds,
                          int node) {
  EarlierDays earlier;
  earlier.until = stored.until;
  for (const DaySums& year : stored.years) {
    earlier.years.emplace_back(DaySpan{year.first, year.last}, totalsOfSums(year, callerIds, node));
    for (std::uint32_t caller : year.leftOutCallers)
      earlier.leftOutCallers.push_back(callerIds[caller]);
  }
  for (const CallerFigureSums& caller : stored.callers) {
    CallerTotal total{callerIds[caller.caller], {}};
    std::copy(std::begin(caller.figures), std::end(caller.figures), total.figures.begin());
    earlier.callers.push_back(total);
  }
  return earlier;
}

// Both lists ascend by caller: merged in one pass, since a day of a busy
// BBS may name a million callers on each node.
void addCallers(std::vector<CallerTotal>& total, const std::vector<CallerTotal>& more) {
  std::vector<CallerTotal> merged;
  merged.reserve(total.size() + more.size());
  // `mine` runs through total once while `more` drives the loop. With callers 2, 5 in total and 3,
  // 5 in more, 2 is copied, 3 goes in new and the two 5s are added: 2, 3, 5.
  auto mine = total.begin();
  for (const CallerTotal& entry : more) {
    for (; mine != total.end() && mine->caller < entry.caller; ++mine)
      merged.push_back(*mine);
    if (mine == total.end() || mine->caller != entry.caller) {
      merged.push_back(entry);
      continue;
    }
    merged.push_back(*mine++);
    for (std::size_t i = 0; i < entry.figures.size(); ++i)
      merged.back().figures[i] += entry.figures[i];
  }
  merged.insert(merged.end(), mine, total.end());
  total.swap(merged);
}

// A new user's name, taken from the line before as the daily scan takes
// it, without the blanks after it.
bool isLeftOut(const std::unordered_set<std::string>& leftOut, const std::string& name) {
  // For a name that is empty or all blanks find_last_not_of gives npos, and npos + 1 wraps to 0,
  // so the key is made from an empty text.
  std::size_t end = name.find_last_not_of(' ');
  return !leftOut.empty() &&
         leftOut.count(callerNameKey(std::string_view(name).substr(0, end + 1))) != 0;
}

// A new user's name as the day's record holds it, cut as fillDayStatistics
// cuts it, without a whole record for each day.
std::string recordedName(const std::string& name) {
  char cut[newUserNameSize];
  copyRange(name.data(), cut, newUserNameSize, 0, name.size());
  return cut;
}

// Takes the day's lists over from `figures`: a long log's days are many.
SeriesDay seriesDayOf(DayFigures& figures, const std::vector<std::uint32_t>& callerIds, int node,
                      const std::unordered_set<std::string>& leftOut) {
  SeriesDay day{figures.day, totalsOf(figures, callerIds, node), {}, {}, {}, {}, {}};
  // The limit is set before names are left out, so a left-out name uses up a place: with two among
  // the first `held`, held - 2 names are kept and no later one moves up.
  std::size_t held = std::min(figures.newUserNames.size(), std::size_t{maxNewUserNames});
  day.newUserNames.reserve(held);
  for (std::size_t i = 0; i < held; ++i) {
    if (!isLeftOut(leftOut, figures.newUserNames[i]))
      day.newUserNames.push_back(recordedName(figures.newUserNames[i]));
  }
  day.leftOutCallers.reserve(figures.leftOutCallers.size());
  for (std::uint32_t caller : figures.leftOutCallers)
    day.leftOutCallers.push_back(callerIds[caller]);
  day.newUsers.reserve(figures.newUserNames.size());
  // Moving the names empties the scan's list, so this has to follow the loop that cuts names from
  // it, and isLeftOut has to look before the move.
  for (std::string& name : figures.newUserNames) {
    if (!isLeftOut(leftOut, name))
      day.newUsers.push_back(NewUser{node, std::move(name)});
  }
  day.nodeCallers = std::move(figures.callers);
  return day;
}

// Both must be of the same day. The lists are appended, so a left-out caller who logged in on two
// nodes stands twice; just `callers` is merged by number.
void addDay(SeriesDay& total, const SeriesDay& more) {
  addTotals(total.totals, more.totals);
  total.newUserNames.insert(total.newUserNames.end(), more.newUserNames.begin(),
                            more.newUserNames.end());
  total.newUsers.insert(total.newUsers.end(), more.newUsers.begin(), more.newUsers.end());
  total.leftOutCallers.insert(total.leftOutCallers.end(), more.leftOutCallers.begin(),
                              more.leftOutCallers.end());
  addCallers(total.callers, more.callers);
}

// The years before `until` of the nodes' series summed, each calendar
// year's spans and sums together: the sums per node add up over the nodes
// as their days do.
EarlierDays earlierOfNodes(const std::vector<Series>& nodes) {
  EarlierDays earlier;
  for (const Series& node : nodes) {
    // The years can be summed just when every node stops at the same day. A node with until 0, or
    // another until, makes the result one without summed days.
    if (node.earlier.until == 0 || node.earlier.until != nodes.front().earlier.until)
      return EarlierDays{};
  }
  earlier.until = nodes.front().earlier.until;
  std::map<int, std::pair<DaySpan, Totals>> years;
  for (const Series& node : nodes) {
    for (const auto& [span, totals] : node.earlier.years) {
      // A year's first span goes in with empty totals, then is widened and added to like those
      // after it: 10 to 50 on one node and 5 to 40 on the next give 5 to 50.
      auto year = years.try_emplace(yearOf(span.first).first, span, Totals{}).first;
      DaySpan& all = year->second.first;
      all = DaySpan{std::min(all.first, span.first), std::max(all.last, span.last)};
      addTotals(year->second.second, totals);
    }
    earlier.leftOutCallers.insert(earlier.leftOutCallers.end(), node.earlier.leftOutCallers.begin(),
                                  node.earlier.leftOutCallers.end());
  }
  for (auto& entry : years)
    earlier.years.push_back(std::move(entry.second));
  return earlier;
}

}  // namespace

void addTotals(Totals& total, const Totals& more) {
  for (int k = 0; k < dayValueCount; ++k)
    total.values[k] += more.values[k];
  total.calls += more.calls;
  total.callsWithoutSpeed += more.callsWithoutSpeed;
  for (int h = 0; h < hoursPerDay; ++h) {
    total.callsByHour[h] += more.callsByHour[h];
    total.minutesByHour[h] += more.minutesByHour[h];
  }
  addSpeeds(total.callsBySpeed, more.callsBySpeed);
  takeLonger(total.longest, more.longest);
}

std::int64_t totalOf(const Totals& totals, std::int16_t DayStatistics::*counter) {
  return totals.values[dayValueIndex(counter)];
}

// bookNumbers has to be filled before earlierDaysOf and the days, which translate through it. The
// names and caller lists are moved out of the node, so its figures can't serve a second series.
Series nodeSeries(NodeSource& node, CallerBook& book, const std::vector<std::string>& leftOut) {
  Series series;
  series.node = node.config.nodeNumber;
  series.label = "node " + std::to_string(series.node);
  series.wholeBbs = false;
  series.nodes = {series.node};
  series.openHours = node.config.openHours;
  series.members = {SeriesNode{series.node, series.openHours,
                               node.figures.days.empty() ? noDay : node.figures.days.front().day}};
  std::vector<std::uint32_t>& callerIds = series.bookNumbers;
  for (const std::string& name : node.figures.callers)
    callerIds.push_back(callerNumber(book, name));
  series.earlier = earlierDaysOf(node.earlier, callerIds, series.node);
  std::unordered_set<std::string> keys;
  for (const std::string& name : leftOut)
    keys.insert(callerNameKey(name));
  // Each day by itself, the days shared among the processors: a long log's
  // days are many, and the scan's threads are done.
  std::vector<DayFigures>& figures = node.figures.days;
  // Sized before the threads start: each then writes its own elements, and none can move the
  // vector under another. They only read callerIds and keys, which needs no lock.
  series.days.resize(figures.size());
  shareDays(figures.size(), [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k)
      series.days[k] = seriesDayOf(figures[k], callerIds, series.node, keys);
  });
  return series;
}

// 10000 days make 10000 / 4096 + 1 = 3 shares of about 3333 days if there are three cores; fewer
// than 4096 days, even none, ask for one.
std::size_t daySharesFor(std::size_t count) {
  return std::min<std::size_t>(usableCpuCores(), count / minDaysShared + 1);
}

void shareDays(
    std::size_t count,
    const std::function<void(std::size_t share, std::size_t begin, std::size_t end)>& task) {
  std::size_t shares = daySharesFor(count);
  // Neighbours meet at the same bound, so no day is missed or done twice: 10 days in 3 shares run
  // 0 to 3, 3 to 6 and 6 to 10, the end left out.
  runTasksTogether(shares, [&](std::size_t share) {
    task(share, count * share / shares, count * (share + 1) / shares);
  });
}

// Needs at least one node, as earlierOfNodes reads the first. The nodes' own series stay
// unchanged.
Series wholeBbsSeries(const std::vector<Series>& nodes) {
  Series bbs;
  bbs.label = "BBS";
  bbs.node = 0;
  bbs.wholeBbs = true;
  bbs.openHours = 0;
  bbs.earlier = earlierOfNodes(nodes);
  std::vector<SeriesDay> days;
  for (const Series& node : nodes) {
    bbs.nodes.push_back(node.node);
    bbs.openHours += node.openHours;
    bbs.members.insert(bbs.members.end(), node.members.begin(), node.members.end());
    // The last node's value stays, so the nodes must all have been given the same `today`.
    bbs.today = node.today;
    // The sums take the node's lists over, numbered in the CallerBook; only
    // the merge needs a day's callers in order, and only here.
    for (const SeriesDay& nodeDay : node.days) {
      days.push_back(nodeDay);
      SeriesDay& day = days.back();
      day.callers.reserve(day.callers.size() + day.nodeCallers.size());
      for (const CallerDay& entry : day.nodeCallers)
        day.callers.push_back(callerTotalOf(entry, node.bookNumbers));
      // The swap frees the memory, which clear() would keep.
      std::vector<CallerDay>().swap(day.nodeCallers);
      // addCallers merges by ascending number, and the scan's lists have no order.
      std::sort(day.callers.begin(), day.callers.end(),
                [](const CallerTotal& a, const CallerTotal& b) { return a.caller < b.caller; });
    }
  }
  // Stable, so that within a day the nodes keep their order and the new users' names come out node
  // by node.
  std::stable_sort(days.begin(), days.end(),
                   [](const SeriesDay& a, const SeriesDay& b) { return a.day < b.day; });
  for (SeriesDay& day : days) {
    if (!bbs.days.empty() && bbs.days.back().day == day.day)
      addDay(bbs.days.back(), day);
    else
      bbs.days.push_back(std::move(day));
  }
  return bbs;
}

// stored.callers index stored.names, not the book; a name the book doesn't hold yet gets a new
// number. The entries are appended, so a second call would double them.
void takeEarlierCallers(Series& bbs, const StoredCallers& stored, CallerBook& book) {
  for (const CallerFigureSums& caller : stored.callers) {
    CallerTotal total{callerNumber(book, stored.names[caller.caller]), {}};
    std::copy(std::begin(caller.figures), std::end(caller.figures), total.figures.begin());
    bbs.earlier.callers.push_back(total);
  }
}

// noDay is the largest int, so a node without days can't lower the minimum.
int firstDayOf(const Series& series) {
  int first = noDay;
  for (const SeriesNode& member : series.members)
    first = std::min(first, member.firstDay);
  return first;
}

DaySpan completeDaysOf(const Series& series, DaySpan span) {
  if (firstDayOf(series) == noDay)
    return DaySpan{0, -1};
  return overlap(span, DaySpan{firstDayOf(series), series.today - 1});
}

// Span 100 to 109, first day 105 and today 108 leave 105 to 107: at 24 open hours that is 24 * 60
// * 3 = 4320 minutes.
std::int64_t openMinutesOf(const Series& series, DaySpan span) {
  std::int64_t open = 0;
  for (const SeriesNode& member : series.members) {
    if (member.firstDay == noDay)
      continue;
    DaySpan own = overlap(span, DaySpan{member.firstDay, series.today - 1});
    open += std::int64_t{member.openHours} * 60 * dayCount(own);
  }
  return open;
}
