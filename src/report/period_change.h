// The change of a period's online minutes on the period before it: one rule
// for every form that shows periods, so that "+12 %" means the same in a
// table, a bulletin, the web page, the JSON and the CSV.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "report/report_options.h"
#include "report/series.h"

enum class PeriodKind { none, day, week, month, year };

// The calendar period of `kind` that holds `day`: the day itself, its ISO
// week (Monday first), its month or its year.
DaySpan calendarPeriod(PeriodKind kind, int day);

// The kind of period the rows of `view` are; for the summary, of its row
// named `label` ("yesterday" a day, "lastMonth" a month, "all" none).
PeriodKind periodKindOf(View view, const std::string& label);

// The minutes of `whole` when it is whole: every day of it in `range`,
// complete and held by the series' logs.  None else, for a period known
// only in part is no measure.
std::optional<std::int64_t> wholeMinutes(const Series& series, DaySpan range, DaySpan whole);

// `now` against `before`, in whole per cent, rounded half away from zero;
// none when `before` has no minutes.
std::optional<std::int64_t> percentChange(std::int64_t now, std::int64_t before);

// The change of the period of `kind` that holds `day` on the one before it;
// none unless both are whole.
std::optional<std::int64_t> changeOnPeriodBefore(const Series& series, DaySpan range,
                                                 PeriodKind kind, int day);

// "+12 %", "-3 %", "+0 %": a change as every form writes it, its number as
// `number` writes numbers.
std::string changeText(std::int64_t percent, std::string (*number)(std::int64_t));

// `value` × `numerator` / `denominator`, rounded half away from zero.
std::int64_t scaledRounded(std::int64_t value, std::int64_t numerator, std::int64_t denominator);
