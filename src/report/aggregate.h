// The report's figures from a series of days: sums over periods, the
// busiest days, the hours of the day, the top callers and the new users.
#pragma once

#include <string>
#include <vector>

#include "report/report_dates.h"
#include "report/report_options.h"
#include "report/series.h"

// The figures of a span of calendar days.  `days` counts every calendar day
// of the span, with or without a session, for the busy percentage.
struct PeriodFigures {
  std::string label;  // "2026-12-19", "2026-12", "2026", or a summary's name
  DaySpan span;
  int days;
  Totals totals;
};

PeriodFigures sumPeriod(const Series& series, const std::string& label, DaySpan span);

// A row for each day, month or year that `span` touches, each cut to `span`.
std::vector<PeriodFigures> dayRows(const Series& series, DaySpan span);
std::vector<PeriodFigures> monthRows(const Series& series, DaySpan span);
std::vector<PeriodFigures> yearRows(const Series& series, DaySpan span);

// The value `key` sorts by.
std::int64_t sortValue(const Totals& totals, SortKey key);

// The `count` days of `span` with the highest value of `key`, the earlier
// day first among equals; only days with a block.
std::vector<PeriodFigures> topDays(const Series& series, DaySpan span, SortKey key, int count);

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

// The summary: yesterday, this month (up to today), last month, this year
// and the whole range, each cut to the range and labelled "yesterday",
// "thisMonth", "lastMonth", "thisYear" and "all"; and the records of the
// range.
struct Records {
  PeriodFigures byMinutes;  // the busiest day by minutes; days 0 when none
  PeriodFigures byCalls;
  LongestSession longest;
};

struct Summary {
  std::vector<PeriodFigures> periods;
  Records records;
};

Summary summarize(const Series& series, DaySpan range, int today);

// The period's figure as a table, the terminal and the one line show it.
struct PeriodColumn {
  const char* key;      // as in the JSON and CSV
  const char* heading;  // in a table
  std::int64_t (*value)(const Series& series, const PeriodFigures& period);
};

extern const PeriodColumn periodColumns[];
extern const int periodColumnCount;
