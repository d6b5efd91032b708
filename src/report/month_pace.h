// The month under way at its pace so far: what its complete days add up
// to, drawn out over the whole month, and the change that makes on the
// month before.
#pragma once

#include <cstdint>
#include <optional>

#include "report/series.h"

struct MonthPace {
  int completeDays;  // of the month, before today; 0: no estimate yet
  int monthDays;
  std::int64_t minutes;  // the estimates for the whole month
  std::int64_t calls;
  // The estimated minutes against the month before's, in whole per cent,
  // rounded half away from zero; none unless every day of that month is
  // complete and it has minutes.
  std::optional<std::int64_t> changePercent;
};

// The pace of the month that holds `today`, from the series' days within
// `range`.  Complete days only: today has only begun.
MonthPace monthPace(const Series& series, DaySpan range, int today);
