#include "report/aggregate.h"

#include <algorithm>
#include <utility>

#include "log/session_time.h"

namespace {

// The series' days that fall in `span`, as a range of its vector.
std::pair<std::vector<SeriesDay>::const_iterator, std::vector<SeriesDay>::const_iterator> daysIn(
    const Series& series, DaySpan span) {
  // Searching for span.last + 1 makes the range half-open, with the span's last day still inside.
  // An empty span such as {0, -1} searches for 0 both times and gives an empty range.
  auto before = [](const SeriesDay& day, int number) { return day.day < number; };
  auto first = std::lower_bound(series.days.begin(), series.days.end(), span.first, before);
  auto last = std::lower_bound(first, series.days.end(), span.last + 1, before);
  return {first, last};
}

template <class NextSpan>
std::vector<PeriodFigures> rowsOf(const Series& series, DaySpan span, NextSpan spanOf,
                                  std::string (*label)(int)) {
  std::vector<PeriodFigures> rows;
  // No rows before the series' first day: they would only show zeros.
  DaySpan held{std::max(span.first, firstDayOf(series)), span.last};
  for (int day = held.first; day <= held.last;) {
    DaySpan period = overlap(spanOf(day), held);
    rows.push_back(sumPeriod(series, label(period.first), period));
    day = period.last + 1;
  }
  return rows;
}

std::int64_t minutesIn(const Totals& totals) {
  return totalOf(totals, &DayStatistics::onlineMinutes);
}

std::optional<std::int64_t> minutesOf(const Series&, const PeriodFigures& p) {
  return minutesIn(p.totals);
}
std::optional<std::int64_t> callsOf(const Series&, const PeriodFigures& p) {
  return p.totals.calls;
}
std::optional<std::int64_t> loginsOf(const Series&, const PeriodFigures& p) {
  return totalOf(p.totals, &DayStatistics::logins);
}
std::optional<std::int64_t> downloadsOf(const Series&, const PeriodFigures& p) {
  return totalOf(p.totals, &DayStatistics::downloads);
}
std::optional<std::int64_t> uploadsOf(const Series&, const PeriodFigures& p) {
  return totalOf(p.totals, &DayStatistics::uploads);
}
std::optional<std::int64_t> messagesOf(const Series&, const PeriodFigures& p) {
  return totalOf(p.totals, &DayStatistics::messagesEntered);
}
std::optional<std::int64_t> newUsersOf(const Series&, const PeriodFigures& p) {
  return totalOf(p.totals, &DayStatistics::newUsers);
}

// Adds the days from `first` to `last` to the period's sums.
void addDays(PeriodFigures& period, std::vector<SeriesDay>::const_iterator first,
             std::vector<SeriesDay>::const_iterator last, DaySpan complete) {
  for (auto day = first; day != last; ++day) {
    addTotals(period.totals, day->totals);
    if (holds(complete, day->day))
      period.completeMinutes += minutesIn(day->totals);
  }
}

}  // namespace

const PeriodColumn periodColumns[] = {
    {"onlineMinutes", "Minutes", minutesOf},
    {"busyPercent", "Busy", busyShare},
    {"calls", "Calls", callsOf},
    {"logins", "Logins", loginsOf},
    {"downloads", "Down", downloadsOf},
    {"uploads", "Up", uploadsOf},
    {"messagesEntered", "Msgs", messagesOf},
    {"newUsers", "New", newUsersOf},
};
// Taken from the table itself, so a column added above is counted without a change here.
const int periodColumnCount = sizeof periodColumns / sizeof periodColumns[0];

PeriodFigures sumPeriod(const Series& series, const std::string& label, DaySpan span) {
  DaySpan held = overlap(span, DaySpan{firstDayOf(series), span.last});
  DaySpan complete = completeDaysOf(series, held);
  PeriodFigures period{label,
                       held,
                       dayCount(complete),
                       Totals{},
                       holds(held, series.today),
                       false,
                       0,
                       openMinutesOf(series, complete)};
  // Not a structured binding: the lambda below captures `first`, which
  // clang before 16 refuses for a binding.
  auto heldDays = daysIn(series, held);
  auto first = heldDays.first;
  auto last = heldDays.second;
  const EarlierDays& earlier = series.earlier;
  if (held.first < earlier.until && held.first < held.last) {
    // The days before `until` count by their years' sums, and the few of
    // them that are whole days too count in those.
    for (const auto& [years, totals] : earlier.years) {
      if (years.last < held.first || years.first > held.last)
        continue;
      addTotals(period.totals, totals);
      if (holds(complete, years.last))
        period.completeMinutes += minutesIn(totals);
    }
    first = std::min(daysIn(series, DaySpan{earlier.until, held.last}).first, last);
  }
  std::size_t days = static_cast<std::size_t>(last - first);
  if (daySharesFor(days) == 1) {
    addDays(period, first, last, complete);
    return period;
  }
  // A long span's days are summed in shares, and the shares in their order,
  // so that of sessions alike the first still stands.
  std::vector<PeriodFigures> shares(daySharesFor(days));
  shareDays(days, [&](std::size_t share, std::size_t begin, std::size_t end) {
    addDays(shares[share], first + static_cast<std::ptrdiff_t>(begin),
            first + static_cast<std::ptrdiff_t>(end), complete);
  });
  for (const PeriodFigures& share : shares) {
    addTotals(period.totals, share.totals);
    period.completeMinutes += share.completeMinutes;
  }
  return period;
}

std::optional<std::int64_t> busyShare(const Series& series, const PeriodFigures& period) {
  if (period.openMinutes == 0)
    return std::nullopt;
  if (period.dayRecord && !series.wholeBbs)
    return computeBusyPercent(static_cast<std::int16_t>(period.completeMinutes),
                              static_cast<std::int8_t>(series.openHours));
  return 100 * period.completeMinutes / period.openMinutes;
}

std::vector<PeriodFigures> dayRows(const Series& series, DaySpan span) {
  std::vector<PeriodFigures> rows = rowsOf(
      series, span,
      [](int day) {
        return DaySpan{day, day};
      },
      isoDay);
  for (PeriodFigures& row : rows)
    row.dayRecord = true;
  return rows;
}

std::vector<PeriodFigures> weekRows(const Series& series, DaySpan span) {
  return rowsOf(series, span, weekOf, isoWeek);
}

std::vector<PeriodFigures> monthRows(const Series& series, DaySpan span) {
  return rowsOf(series, span, monthOf, isoMonth);
}

std::vector<PeriodFigures> yearRows(const Series& series, DaySpan span) {
  return rowsOf(series, span, yearOf, isoYear);
}

std::int64_t sortValue(const Totals& totals, SortKey key) {
  switch (key) {
    case SortKey::minutes:
      return totalOf(totals, &DayStatistics::onlineMinutes);
    case SortKey::calls:
      return totals.calls;
    case SortKey::logins:
      return totalOf(totals, &DayStatistics::logins);
    case SortKey::downloads:
      return totalOf(totals, &DayStatistics::downloads);
    case SortKey::uploads:
      return totalOf(totals, &DayStatistics::uploads);
    case SortKey::messages:
      return totalOf(totals, &DayStatistics::messagesEntered);
    case SortKey::newUsers:
      return totalOf(totals, &DayStatistics::newUsers);
  }
  // Each case above returns, so only a key without a case gets here.
  return 0;
}

std::vector<PeriodFigures> topDays(const Series& series, DaySpan span, SortKey key, int count) {
  DaySpan complete = completeDaysOf(series, span);
  auto [first, last] = daysIn(series, complete);
  // Complete days in order of the calendar, a quiet one at 0.
  struct Ranked {
    int day;
    std::int64_t value;
  };
  std::vector<Ranked> days;
  std::size_t calendarDays = static_cast<std::size_t>(std::max(dayCount(complete), 0));
  std::size_t shown = std::min(calendarDays, static_cast<std::size_t>(count));
  // The days with a block first: where `shown` of them are above 0, no
  // quiet day can rank among them, and the calendar's other days (tens of
  // thousands, in new memory each time) are spared.
  std::size_t aboveZero = 0;
  for (auto block = first; block != last; ++block) {
    days.push_back(Ranked{block->day, sortValue(block->totals, key)});
    aboveZero += days.back().value > 0 ? 1 : 0;
  }
  if (aboveZero < shown) {
    days.clear();
    days.reserve(calendarDays);
    auto block = first;
    for (int day = complete.first; day <= complete.last; ++day) {
      bool held = block != last && block->day == day;
      days.push_back(Ranked{day, held ? sortValue(block->totals, key) : 0});
      if (held)
        ++block;
    }
  }
  // Only the first `count` are put in order: the views ask for a few of
  // thousands of days, several times a run.
  std::partial_sort(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(shown), days.end(),
                    [](const Ranked& a, const Ranked& b) {
                      return a.value != b.value ? a.value > b.value : a.day < b.day;
                    });
  days.resize(shown);
  std::vector<PeriodFigures> rows;
  for (const Ranked& day : days) {
    rows.push_back(sumPeriod(series, isoDay(day.day), DaySpan{day.day, day.day}));
    rows.back().dayRecord = true;
  }
  return rows;
}

namespace {

// A name that is not found gives 0, the first field, without any sign of it, so the names used in
// callerSortField must match those in callerFields.
int callerFieldIndex(const char* name) {
  for (int i = 0; i < callerFieldCount; ++i) {
    if (std::string(callerFields[i].name) == name)
      return i;
  }
  return 0;
}

}  // namespace

int callerSortField(SortKey key) {
  switch (key) {
    case SortKey::calls:
    case SortKey::logins:
      return callerFieldIndex("calls");
    case SortKey::downloads:
      return callerFieldIndex("downloads");
    case SortKey::uploads:
      return callerFieldIndex("uploads");
    case SortKey::messages:
      return callerFieldIndex("messages");
    // Ranking callers by new users has no field of its own here and falls back to minutes.
    case SortKey::minutes:
    case SortKey::newUsers:
      break;
  }
  return callerFieldIndex("minutes");
}

namespace {

// The callers met so far, each with its sums, and each caller's place
// among them by number (-1: none yet).
struct CallerSums {
  std::vector<std::int64_t> slot;
  std::vector<CallerTotal> callers;
};

CallerTotal& sumsOf(CallerSums& sums, std::uint32_t caller) {
  std::int64_t& at = sums.slot[caller];
  if (at < 0) {
    at = static_cast<std::int64_t>(sums.callers.size());
    sums.callers.push_back(CallerTotal{caller, {}});
  }
  return sums.callers[static_cast<std::size_t>(at)];
}

// A day's figures of a caller added to its sums, each field named at
// compile time: a range of a long log's days holds millions of them.
template <std::size_t... Field>
void addFields(CallerTotal& total, const CallerFigures& figures, std::index_sequence<Field...>) {
  ((total.figures[Field] += figures.*callerFields[Field].member), ...);
}

void addDayCallers(CallerSums& sums, const Series& series, const SeriesDay& day) {
  for (const CallerTotal& entry : day.callers) {
    CallerTotal& total = sumsOf(sums, entry.caller);
    for (std::size_t i = 0; i < entry.figures.size(); ++i)
      total.figures[i] += entry.figures[i];
  }
  for (const CallerDay& entry : day.nodeCallers)
    addFields(sumsOf(sums, series.bookNumbers[entry.caller]), entry.figures,
              std::make_index_sequence<callerFieldCount>());
}

// Adds the callers of the days from `first` to `last` to `sums`: a long
// range's days in shares, the first share's into `sums` itself.
CallerSums callerSumsOf(const Series& series, CallerSums sums,
                        std::vector<SeriesDay>::const_iterator first,
                        std::vector<SeriesDay>::const_iterator last) {
  std::size_t days = static_cast<std::size_t>(last - first);
  std::vector<CallerSums> shares(daySharesFor(days),
                                 CallerSums{std::vector<std::int64_t>(sums.slot.size(), -1), {}});
  shares.front() = std::move(sums);
  shareDays(days, [&](std::size_t share, std::size_t begin, std::size_t end) {
    for (auto day = first + static_cast<std::ptrdiff_t>(begin);
         day != first + static_cast<std::ptrdiff_t>(end); ++day)
      addDayCallers(shares[share], series, *day);
  });
  CallerSums& total = shares.front();
  for (std::size_t share = 1; share < shares.size(); ++share) {
    for (const CallerTotal& more : shares[share].callers) {
      CallerTotal& sum = sumsOf(total, more.caller);
      for (std::size_t i = 0; i < more.figures.size(); ++i)
        sum.figures[i] += more.figures[i];
    }
  }
  return std::move(total);
}

}  // namespace

std::vector<CallerTotal> topCallers(const Series& series, const CallerBook& book, DaySpan span,
                                    SortKey key, int count) {
  CallerSums sums{std::vector<std::int64_t>(book.names.size(), -1), {}};
  auto [first, last] = daysIn(series, span);
  if (span.first < series.earlier.until && span.first < span.last) {
    // The days before `until` count by what they add up to for each caller.
    for (const CallerTotal& caller : series.earlier.callers) {
      CallerTotal& total = sumsOf(sums, caller.caller);
      for (std::size_t i = 0; i < caller.figures.size(); ++i)
        total.figures[i] += caller.figures[i];
    }
    first = std::min(daysIn(series, DaySpan{series.earlier.until, span.last}).first, last);
  }
  sums = callerSumsOf(series, std::move(sums), first, last);
  std::vector<CallerTotal>& callers = sums.callers;
  std::size_t field = static_cast<std::size_t>(callerSortField(key));
  // Only the first `count` of a range's callers, who may be millions, are
  // put in order.
  std::size_t shown = std::min(callers.size(), static_cast<std::size_t>(count));
  std::partial_sort(callers.begin(), callers.begin() + static_cast<std::ptrdiff_t>(shown),
                    callers.end(), [field, &book](const CallerTotal& a, const CallerTotal& b) {
                      if (a.figures[field] != b.figures[field])
                        return a.figures[field] > b.figures[field];
                      return book.names[a.caller] < book.names[b.caller];
                    });
  callers.resize(shown);
  return callers;
}

// The users come out by day, and within a day in the order the series holds them.
std::vector<DatedNewUser> newUsersOf(const Series& series, DaySpan span) {
  std::vector<DatedNewUser> users;
  auto [first, last] = daysIn(series, span);
  for (auto day = first; day != last; ++day) {
    for (const NewUser& user : day->newUsers)
      users.push_back(DatedNewUser{day->day, user});
  }
  return users;
}

namespace {

// The busiest day by `key`, when one has more than nothing.
PeriodFigures busiestDay(const Series& series, DaySpan range, SortKey key) {
  std::vector<PeriodFigures> top = topDays(series, range, key, 1);
  if (top.empty() || sortValue(top[0].totals, key) <= 0)
    return sumPeriod(series, "", DaySpan{0, -1});
  return top[0];
}

Records recordsOf(const Series& series, DaySpan range) {
  Records records{busiestDay(series, range, SortKey::minutes),
                  busiestDay(series, range, SortKey::calls), LongestSession{}};
  records.longest = sumPeriod(series, "", range).totals.longest;
  return records;
}

}  // namespace

Summary summarize(const Series& series, DaySpan range, int today) {
  DaySpan thisMonth = monthOf(today);
  DaySpan thisYear = yearOf(today);
  struct Named {
    const char* label;
    DaySpan span;
  };
  // This month and this year hold today, so that on their first day they
  // have no complete day yet (rather than being the month or year before).
  const Named periods[] = {
      {"yesterday", DaySpan{today - 1, today - 1}}, {"thisMonth", DaySpan{thisMonth.first, today}},
      {"lastMonth", monthOf(thisMonth.first - 1)},  {"thisYear", DaySpan{thisYear.first, today}},
      {"lastYear", yearOf(thisYear.first - 1)},     {"all", range},
  };
  Summary summary;
  for (const Named& period : periods)
    summary.periods.push_back(sumPeriod(series, period.label, overlap(period.span, range)));
  summary.records = recordsOf(series, range);
  return summary;
}
