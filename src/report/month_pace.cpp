/*
 * Turns the month's complete days into an estimate for all of it and words that estimate for
 * display. Each sum is multiplied by the month's length and divided by the days counted, so 10
 * days with 1000 minutes in a month of 30 give 3000.
 */
#include "report/month_pace.h"

#include "report/aggregate.h"
#include "report/period_change.h"
#include "report/report_dates.h"

MonthPace monthPace(const Series& series, DaySpan range, int today) {
  DaySpan month = monthOf(today);
  PeriodFigures soFar = sumPeriod(series, "", overlap(DaySpan{month.first, today - 1}, range));
  MonthPace pace{soFar.days, dayCount(month), 0, 0, std::nullopt};
  // Leaves before the divisions below, which need at least one day counted.
  if (pace.completeDays == 0)
    return pace;
  std::int64_t minutes = totalOf(soFar.totals, &DayStatistics::onlineMinutes);
  pace.minutes = scaledRounded(minutes, pace.monthDays, pace.completeDays);
  pace.calls = scaledRounded(soFar.totals.calls, pace.monthDays, pace.completeDays);
  std::optional<std::int64_t> before = wholeMinutes(series, range, monthOf(month.first - 1));
  if (before)
    pace.changePercent = percentChange(pace.minutes, *before);
  return pace;
}

std::string paceText(const MonthPace& pace, std::string (*number)(std::int64_t), bool withCalls) {
  std::string text = number(pace.minutes) + " minutes";
  if (withCalls)
    text += ", " + number(pace.calls) + " calls";
  if (pace.changePercent)
    text += " (" + changeText(*pace.changePercent, number) + " on last month)";
  return text;
}
