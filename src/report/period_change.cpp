/*
 * Compares a calendar period's online minutes with those of the period before it. A day is widened
 * to its period, both periods are summed only if whole, and the difference is given in rounded per
 * cent; a missing measure at any step makes the result none.
 */
#include "report/period_change.h"

#include "report/aggregate.h"

DaySpan calendarPeriod(PeriodKind kind, int day) {
  switch (kind) {
    case PeriodKind::week:
      return weekOf(day);
    case PeriodKind::month:
      return monthOf(day);
    case PeriodKind::year:
      return yearOf(day);
    case PeriodKind::day:
    case PeriodKind::none:
      break;
  }
  return DaySpan{day, day};
}

PeriodKind periodKindOf(View view, const std::string& label) {
  struct Named {
    const char* label;
    PeriodKind kind;
  };
  static const Named summaryRows[] = {
      {"yesterday", PeriodKind::day},   {"thisMonth", PeriodKind::month},
      {"lastMonth", PeriodKind::month}, {"thisYear", PeriodKind::year},
      {"lastYear", PeriodKind::year},
  };
  switch (view) {
    case View::days:
      return PeriodKind::day;
    case View::weeks:
      return PeriodKind::week;
    case View::months:
      return PeriodKind::month;
    case View::years:
      return PeriodKind::year;
    case View::summary:
      for (const Named& row : summaryRows) {
        if (label == row.label)
          return row.kind;
      }
      break;
    default:
      break;
  }
  return PeriodKind::none;
}

std::optional<std::int64_t> wholeMinutes(const Series& series, DaySpan range, DaySpan whole) {
  // Days outside the range are cut off before the count, so a month of 31 days with 30 in range
  // falls short and gives none.
  PeriodFigures period = sumPeriod(series, "", overlap(whole, range));
  if (period.days != dayCount(whole))
    return std::nullopt;
  return totalOf(period.totals, &DayStatistics::onlineMinutes);
}

// Division drops the fraction toward zero, so a negative product is rounded as a positive one and
// negated: -5 × 100 / 200 is -2.5 and gives -3. The denominator must be positive; callers check
// theirs first.
std::int64_t scaledRounded(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
  std::int64_t product = value * numerator;
  std::int64_t half = denominator / 2;
  return product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
}

std::optional<std::int64_t> percentChange(std::int64_t now, std::int64_t before) {
  if (before <= 0)
    return std::nullopt;
  return scaledRounded(now - before, 100, before);
}

std::optional<std::int64_t> changeOnPeriodBefore(const Series& series, DaySpan range,
                                                 PeriodKind kind, int day) {
  if (kind == PeriodKind::none)
    return std::nullopt;
  DaySpan period = calendarPeriod(kind, day);
  std::optional<std::int64_t> now = wholeMinutes(series, range, period);
  if (!now)
    return std::nullopt;
  // The day before the period's first lies in the previous one, whatever its length.
  std::optional<std::int64_t> before =
      wholeMinutes(series, range, calendarPeriod(kind, period.first - 1));
  return before ? percentChange(*now, *before) : std::nullopt;
}

std::string changeText(std::int64_t percent, std::string (*number)(std::int64_t)) {
  // A negative number brings its own sign.
  return (percent >= 0 ? "+" : "") + number(percent) + " %";
}
