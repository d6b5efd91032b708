// The report's figures from a series of days: sums over periods, the
// busiest days, the hours of the day, the top callers and the new users.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/report_dates.h"
#include "report/report_options.h"
#include "report/series.h"

// The figures of a span of calendar days, from the series' first day on.
// Its busy share is over the complete days only: each node's online minutes
// of them over that node's open minutes of its own days among them.
struct PeriodFigures {
  std::string label;  // "2026-12-19", "2026-12", "2026", or a summary's name
  DaySpan span;
  int days;                      // its complete days, with or without a session
  Totals totals;                 // of every day of the span, today's so far too
  bool soFar;                    // the span holds today, which has only begun
  bool dayRecord;                // a day as the daily record has it
  std::int64_t completeMinutes;  // the online minutes of its complete days
  std::int64_t openMinutes;      // their open minutes; 0 when none is complete
};

PeriodFigures sumPeriod(const Series& series, const std::string& label, DaySpan span);

// The busy percentage, truncated toward zero, or none for a period without
// a complete day.  A node's day keeps the daily run's own value, limited to
// 16 bits as its record is; every other period is its minutes over its open
// minutes, however large.
std::optional<std::int64_t> busyShare(const Series& series, const PeriodFigures& period);

// A row for each day, month or year that `span` touches, each cut to `span`.
std::vector<PeriodFigures> dayRows(const Series& series, DaySpan span);
std::vector<PeriodFigures> weekRows(const Series& series, DaySpan span);
std::vector<PeriodFigures> monthRows(const Series& series, DaySpan span);
std::vector<PeriodFigures> yearRows(const Series& series, DaySpan span);

// The value `key` sorts by.
std::int64_t sortValue(const Totals& totals, SortKey key);

// The `count` complete days of `span` with the highest value of `key`, the
// earlier day first among equals; a day without a block counts as 0.
std::vector<PeriodFigures> topDays(const Series& series, DaySpan span, SortKey key, int count);

// The place in callerFields of the figure that callers are sorted by for
// `key`.
int callerSortField(SortKey key);

// The callers of `span`, summed, the `count` highest by `key` first (by
// name among equals).  Sorting by logins sorts by calls: a caller's logins
// are the calls.
std::vector<CallerTotal> topCallers(const Series& series, const CallerBook& book, DaySpan span,
                                    SortKey key, int count);

struct DatedNewUser {
  int day;
  NewUser user;
};
std::vector<DatedNewUser> newUsersOf(const Series& series, DaySpan span);

// The summary: yesterday, this month and this year (their days up to the
// range's end), last month, last year and the whole range, each cut to the
// range and labelled "yesterday", "thisMonth", "lastMonth", "thisYear",
// "lastYear" and "all"; and the records of the range.
struct Records {
  PeriodFigures byMinutes;  // the busiest day by minutes; an empty span when none
  PeriodFigures byCalls;
  LongestSession longest;
};

struct Summary {
  std::vector<PeriodFigures> periods;
  Records records;
};

Summary summarize(const Series& series, DaySpan range, int today);

// The period's figure as a table, the terminal and the one line show it;
// none for a busy share without a complete day.
struct PeriodColumn {
  const char* key;      // as in the JSON and CSV
  const char* heading;  // in a table
  std::optional<std::int64_t> (*value)(const Series& series, const PeriodFigures& period);
};

extern const PeriodColumn periodColumns[];
extern const int periodColumnCount;
