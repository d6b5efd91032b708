// The month under way at its pace so far: what its complete days add up
// to, drawn out over the whole month, and the change that makes on the
// month before.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "report/series.h"

struct MonthPace {
  int completeDays;  // of the month, before today; 0: no estimate yet
  int monthDays;
  std::int64_t minutes;  // the estimates for the whole month
  std::int64_t calls;
  // The estimated minutes against the month before's, as percentChange
  // gives it; none unless that month is whole (period_change.h).
  std::optional<std::int64_t> changePercent;
};

// The pace of the month that holds `today`, from the series' days within
// `range`.  Complete days only: today has only begun.
MonthPace monthPace(const Series& series, DaySpan range, int today);

// "21738 minutes, 1176 calls (+12 % on last month)": the estimate as every
// form words it, each number as `number` writes it; without the calls for
// a line too short for them, without the change when there is none.
std::string paceText(const MonthPace& pace, std::string (*number)(std::int64_t),
                     bool withCalls = true);

// "This month at its pace": what the estimate is called wherever it stands.
inline constexpr const char* paceTitle = "This month at its pace";
