#include "report/month_pace.h"

#include "report/aggregate.h"
#include "report/report_dates.h"

namespace {

// `value` × `numerator` / `denominator`, rounded half away from zero.
std::int64_t scaled(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
  std::int64_t product = value * numerator;
  std::int64_t half = denominator / 2;
  return product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
}

}  // namespace

MonthPace monthPace(const Series& series, DaySpan range, int today) {
  DaySpan month = monthOf(today);
  PeriodFigures soFar = sumPeriod(series, "", overlap(DaySpan{month.first, today - 1}, range));
  MonthPace pace{soFar.days, dayCount(month), 0, 0, std::nullopt};
  if (pace.completeDays == 0)
    return pace;
  std::int64_t minutes = totalOf(soFar.totals, &DayStatistics::onlineMinutes);
  pace.minutes = scaled(minutes, pace.monthDays, pace.completeDays);
  pace.calls = scaled(soFar.totals.calls, pace.monthDays, pace.completeDays);
  DaySpan lastMonth = monthOf(month.first - 1);
  PeriodFigures before = sumPeriod(series, "", overlap(lastMonth, range));
  std::int64_t beforeMinutes = totalOf(before.totals, &DayStatistics::onlineMinutes);
  // A month the log holds only a part of is no measure.
  if (before.days == dayCount(lastMonth) && beforeMinutes > 0)
    pace.changePercent = scaled(pace.minutes - beforeMinutes, 100, beforeMinutes);
  return pace;
}
