/*
 * Checks the sums, rankings and summary on a handful of days around a year's end, where mistakes
 * in cutting periods show. smallSeries gives each test its own copy of the same days, and the
 * expected numbers are worked out from them by hand, so a change to its data changes the results
 * in nearly every test. Only online minutes and calls are filled in.
 */
#include "report/aggregate.h"

#include <gtest/gtest.h>

namespace {

int day(int year, int month, int d) { return dayNumber(calendarDateFromYmd(year, month, d)); }

// Totals keeps its daily figures in an array, so the place of the online minutes is looked up once
// for dayWith and minutesOf.
const int minutesValue = dayValueIndex(&DayStatistics::onlineMinutes);

SeriesDay dayWith(int number, std::int64_t minutes, std::int64_t calls) {
  SeriesDay d{number, Totals{}, {}, {}, {}};
  d.totals.values[minutesValue] = minutes;
  d.totals.calls = calls;
  return d;
}

// A node open 10 hours a day with sessions on a few days around a year end.
Series smallSeries() {
  Series series;
  series.label = "node 1";
  series.node = 1;
  series.wholeBbs = false;
  series.nodes = {1};
  series.openHours = 10;
  // The values hold ties on purpose-built pairs: 31 December and 1 January both have 300 minutes,
  // and 31 December and 2 January both have 9 calls. The ranking tests need them.
  series.days = {dayWith(day(2025, 12, 30), 60, 2), dayWith(day(2025, 12, 31), 300, 9),
                 dayWith(day(2026, 1, 1), 300, 4), dayWith(day(2026, 1, 2), 120, 9),
                 dayWith(day(2026, 2, 1), 30, 1)};
  return series;
}

std::int64_t minutesOf(const PeriodFigures& period) { return period.totals.values[minutesValue]; }

// The two days lie on either side of both a month's and a year's end, so days, months and years
// must each give two rows of one day.
TEST(Aggregate, RowsAreCutToTheSpanAtMonthAndYearEnds) {
  Series series = smallSeries();
  DaySpan span{day(2025, 12, 31), day(2026, 1, 1)};
  struct Case {
    const char* what;
    std::vector<PeriodFigures> rows;
    std::vector<std::string> labels;
    std::vector<int> days;
    std::vector<std::int64_t> minutes;
  };
  // In the winter case December has 60 + 300 = 360 minutes, January 300 + 120 = 420 and February
  // 30, while the days count whole months.
  const Case cases[] = {
      {"days", dayRows(series, span), {"2025-12-31", "2026-01-01"}, {1, 1}, {300, 300}},
      {"months", monthRows(series, span), {"2025-12", "2026-01"}, {1, 1}, {300, 300}},
      {"years", yearRows(series, span), {"2025", "2026"}, {1, 1}, {300, 300}},
      {"months of a whole winter",
       monthRows(series, DaySpan{day(2025, 12, 1), day(2026, 2, 28)}),
       {"2025-12", "2026-01", "2026-02"},
       {31, 31, 28},
       {360, 420, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An ASSERT, since the loop below indexes the expected lists by the number of rows.
    ASSERT_EQ(c.rows.size(), c.labels.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(c.rows[i].label, c.labels[i]);
      EXPECT_EQ(c.rows[i].days, c.days[i]);
      EXPECT_EQ(minutesOf(c.rows[i]), c.minutes[i]);
    }
  }
}

TEST(Aggregate, BusyPercentCountsEveryCalendarDayOfThePeriod) {
  Series series = smallSeries();
  // January: 420 minutes over 31 days of 600 open minutes.
  PeriodFigures january = sumPeriod(series, "", monthOf(day(2026, 1, 1)));
  // 42000 / 18600 is 2 in whole numbers; the fraction is dropped.
  EXPECT_EQ(busyPercent(series, january.totals, january.days), 100 * 420 / (600 * 31));
  // A day's own figure is the daily run's: 300 of 600.
  EXPECT_EQ(
      dayBusyPercent(series, dayRows(series, DaySpan{day(2026, 1, 1), day(2026, 1, 1)})[0].totals),
      50);
  // A period of no days must give 0 instead of a division by zero.
  EXPECT_EQ(busyPercent(series, january.totals, 0), 0);
}

TEST(Aggregate, TopDaysTakeTheEarlierOfEqualDays) {
  Series series = smallSeries();
  DaySpan all{day(2025, 1, 1), day(2026, 12, 31)};
  std::vector<PeriodFigures> byMinutes = topDays(series, all, SortKey::minutes, 2);
  ASSERT_EQ(byMinutes.size(), 2u);
  EXPECT_EQ(byMinutes[0].label, "2025-12-31");
  EXPECT_EQ(byMinutes[1].label, "2026-01-01");
  // Asking for 10 days when the series has 5 gives those 5, without empty rows to fill up.
  std::vector<PeriodFigures> byCalls = topDays(series, all, SortKey::calls, 10);
  ASSERT_EQ(byCalls.size(), 5u);
  EXPECT_EQ(byCalls[0].label, "2025-12-31");
  EXPECT_EQ(byCalls[1].label, "2026-01-02");
  EXPECT_TRUE(
      topDays(series, DaySpan{day(2026, 3, 1), day(2026, 3, 31)}, SortKey::calls, 3).empty());
}

// On 1 January yesterday falls in another month and year than today. The range starts on 30
// December, so last month keeps only two days with 60 + 300 = 360 minutes, and the whole range has
// 660.
TEST(Aggregate, TheSummaryOnNewYearsDay) {
  Series series = smallSeries();
  int today = day(2026, 1, 1);
  Summary summary = summarize(series, DaySpan{day(2025, 12, 30), today}, today);
  struct Expected {
    const char* label;
    int days;
    std::int64_t minutes;
  };
  const Expected expected[] = {
      {"yesterday", 1, 300}, {"thisMonth", 1, 300}, {"lastMonth", 2, 360},  // cut to the range
      {"thisYear", 1, 300},  {"all", 3, 660},
  };
  ASSERT_EQ(summary.periods.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i].label);
    EXPECT_EQ(summary.periods[i].label, expected[i].label);
    EXPECT_EQ(summary.periods[i].days, expected[i].days);
    EXPECT_EQ(minutesOf(summary.periods[i]), expected[i].minutes);
  }
  // 1 January has as many minutes as 31 December, and the earlier day takes the record. For calls,
  // 2 January with its equal 9 lies outside the range.
  EXPECT_EQ(summary.records.byMinutes.label, "2025-12-31");
  EXPECT_EQ(summary.records.byCalls.label, "2025-12-31");
}

TEST(Aggregate, TheWholeBbsSumsItsNodesDayByDay) {
  Series one = smallSeries();
  Series two = smallSeries();
  two.node = 2;
  two.openHours = 14;
  // 31 December is in both nodes and 3 March only in the second, so the five days of the first
  // node become six in the sum.
  two.days = {dayWith(day(2025, 12, 31), 100, 1), dayWith(day(2026, 3, 3), 5, 1)};
  Series bbs = wholeBbsSeries({one, two});
  EXPECT_TRUE(bbs.wholeBbs);
  EXPECT_EQ(bbs.openHours, 24);
  EXPECT_EQ(bbs.nodes, (std::vector<int>{1, 1 + 1}));
  ASSERT_EQ(bbs.days.size(), 6u);
  DaySpan all{day(2025, 1, 1), day(2026, 12, 31)};
  EXPECT_EQ(minutesOf(sumPeriod(bbs, "", all)),
            minutesOf(sumPeriod(one, "", all)) + minutesOf(sumPeriod(two, "", all)));
  // On the shared day the nodes add up: 300 + 100 minutes and 9 + 1 calls.
  PeriodFigures newYearsEve = dayRows(bbs, DaySpan{day(2025, 12, 31), day(2025, 12, 31)})[0];
  EXPECT_EQ(minutesOf(newYearsEve), 400);
  EXPECT_EQ(newYearsEve.totals.calls, 10);
  // Over the sum of the open hours: 400 of 24 * 60.
  EXPECT_EQ(dayBusyPercent(bbs, newYearsEve.totals), 100 * 400 / 1440);
}

}  // namespace
