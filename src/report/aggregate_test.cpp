#include "report/aggregate.h"

#include <gtest/gtest.h>

namespace {

int day(int year, int month, int d) { return dayNumber(calendarDateFromYmd(year, month, d)); }

// Totals keeps its daily figures in an array, so the place of the online minutes is looked up once
// for dayWith and minutesOf.
const int minutesValue = dayValueIndex(&DayStatistics::onlineMinutes);

SeriesDay dayWith(int number, std::int64_t minutes, std::int64_t calls) {
  SeriesDay d{number, Totals{}, {}, {}, {}, {}, {}};
  d.totals.values[minutesValue] = minutes;
  d.totals.calls = calls;
  return d;
}

// A node's series as nodeSeries makes it: its log holds days from its
// first block on; `today` has only begun.
Series nodeOf(int node, int openHours, std::vector<SeriesDay> days, int today) {
  Series series;
  series.label = "node " + std::to_string(node);
  series.node = node;
  series.wholeBbs = false;
  series.nodes = {node};
  series.openHours = openHours;
  series.members = {SeriesNode{node, openHours, days.empty() ? noDay : days.front().day}};
  series.days = std::move(days);
  series.today = today;
  return series;
}

// A node open 10 hours a day with sessions on a few days around a year end,
// seen in March.
Series smallSeries(int today = day(2026, 3, 10)) {
  return nodeOf(1, 10,
                {dayWith(day(2025, 12, 30), 60, 2), dayWith(day(2025, 12, 31), 300, 9),
                 dayWith(day(2026, 1, 1), 300, 4), dayWith(day(2026, 1, 2), 120, 9),
                 dayWith(day(2026, 2, 1), 30, 1)},
                today);
}

std::int64_t minutesOf(const PeriodFigures& period) { return period.totals.values[minutesValue]; }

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
  const Case cases[] = {
      {"days", dayRows(series, span), {"2025-12-31", "2026-01-01"}, {1, 1}, {300, 300}},
      {"months", monthRows(series, span), {"2025-12", "2026-01"}, {1, 1}, {300, 300}},
      {"years", yearRows(series, span), {"2025", "2026"}, {1, 1}, {300, 300}},
      // December begins with the node's first day.
      {"months of a whole winter",
       monthRows(series, DaySpan{day(2025, 12, 1), day(2026, 2, 28)}),
       {"2025-12", "2026-01", "2026-02"},
       {2, 31, 28},
       {360, 420, 30}},
      {"years from before the log began",
       yearRows(series, DaySpan{day(2020, 1, 1), day(2026, 3, 9)}),
       {"2025", "2026"},
       {2, 68},
       {360, 450}},
      {"days before the log began",
       dayRows(series, DaySpan{day(2025, 12, 1), day(2025, 12, 30)}),
       {"2025-12-30"},
       {1},
       {60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.rows.size(), c.labels.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(c.rows[i].label, c.labels[i]);
      EXPECT_EQ(c.rows[i].days, c.days[i]);
      EXPECT_EQ(minutesOf(c.rows[i]), c.minutes[i]);
    }
  }
}

TEST(Aggregate, TheBusyShareCountsTheNodesOwnCompleteDays) {
  Series series = smallSeries();
  int jan1 = day(2026, 1, 1);
  struct Case {
    const char* what;
    PeriodFigures period;
    std::optional<std::int64_t> busy;
  };
  const Case cases[] = {
      // 420 minutes over 31 days of 600 open minutes.
      {"a month", sumPeriod(series, "", monthOf(jan1)), 100 * 420 / (600 * 31)},
      {"a day, as the daily run has it", dayRows(series, DaySpan{jan1, jan1})[0], 50},
      {"the month the log begins in: its last two days",
       sumPeriod(series, "", monthOf(day(2025, 12, 1))), 100 * 360 / (600 * 2)},
      {"before the log begins", sumPeriod(series, "", DaySpan{day(2025, 1, 1), day(2025, 12, 29)}),
       std::nullopt},
      {"nothing", sumPeriod(series, "", DaySpan{0, -1}), std::nullopt},
      // Seen on 2 January: the 2nd has only begun and does not count.
      {"a period that holds today", sumPeriod(smallSeries(jan1 + 1), "", monthOf(jan1)), 50},
      {"today alone", dayRows(smallSeries(jan1 + 1), DaySpan{jan1 + 1, jan1 + 1})[0], std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(busyShare(series, c.period), c.busy);
  }
}

// Far more minutes than one open hour allows: the day keeps the daily
// run's 16-bit value, a period of that same day is not limited.
TEST(Aggregate, OnlyTheDayRecordKeepsTheDailyRunsLimit) {
  int day1 = day(2026, 6, 1);
  Series series = nodeOf(1, 1, {dayWith(day1, 32767, 1), dayWith(day1 + 1, 32767, 1)}, day1 + 10);
  EXPECT_EQ(busyShare(series, dayRows(series, DaySpan{day1, day1})[0]), 32767);
  EXPECT_EQ(busyShare(series, topDays(series, DaySpan{day1, day1}, SortKey::minutes, 1)[0]), 32767);
  EXPECT_EQ(busyShare(series, sumPeriod(series, "", DaySpan{day1, day1})), 100 * 32767 / 60);
  EXPECT_EQ(busyShare(series, sumPeriod(series, "", monthOf(day1))),
            100 * 2 * 32767 / (60 * 10));  // ten complete days
}

TEST(Aggregate, TopDaysRankEveryCompleteDayOfTheNode) {
  Series series = smallSeries();
  DaySpan all{day(2025, 1, 1), day(2026, 12, 31)};
  std::vector<PeriodFigures> byMinutes = topDays(series, all, SortKey::minutes, 2);
  ASSERT_EQ(byMinutes.size(), 2u);
  EXPECT_EQ(byMinutes[0].label, "2025-12-31");  // the earlier of two of 300
  EXPECT_EQ(byMinutes[1].label, "2026-01-01");
  // The five days with a block, then the quiet days from the first day of
  // the log to yesterday, the earliest first; none before the log began.
  std::vector<PeriodFigures> byCalls = topDays(series, all, SortKey::calls, 1000);
  ASSERT_EQ(byCalls.size(), static_cast<std::size_t>(day(2026, 3, 9) - day(2025, 12, 30) + 1));
  EXPECT_EQ(byCalls[0].label, "2025-12-31");
  EXPECT_EQ(byCalls[1].label, "2026-01-02");
  EXPECT_EQ(byCalls[5].label, "2026-01-03");
  EXPECT_EQ(byCalls[5].totals.calls, 0);
  EXPECT_EQ(byCalls.back().label, "2026-03-09");
  // March up to yesterday: nine quiet days; today and later do not rank.
  std::vector<PeriodFigures> march =
      topDays(series, DaySpan{day(2026, 3, 1), day(2026, 3, 31)}, SortKey::calls, 31);
  ASSERT_EQ(march.size(), 9u);
  EXPECT_EQ(march[0].label, "2026-03-01");
  EXPECT_EQ(busyShare(series, march[0]), 0);
}

TEST(Aggregate, AQuietDayRanksAboveADayOfNegativeMinutes) {
  int first = day(2026, 6, 1);
  // A logout before its login gives the daily run's negative minutes.
  Series series = nodeOf(1, 10, {dayWith(first, -15, 1), dayWith(first + 2, 40, 2)}, first + 3);
  std::vector<PeriodFigures> top = topDays(series, DaySpan{first, first + 30}, SortKey::minutes, 3);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].label, isoDay(first + 2));
  EXPECT_EQ(top[1].label, isoDay(first + 1));
  EXPECT_EQ(minutesOf(top[1]), 0);
  EXPECT_EQ(top[2].label, isoDay(first));
  EXPECT_EQ(minutesOf(top[2]), -15);
}

std::optional<std::int64_t> share(std::int64_t minutes, std::int64_t days) {
  return 100 * minutes / (600 * days);
}

// New Year's Day: this month and this year have no complete day yet, last
// year is whole; on the last day of January this month is its first 30
// days; with --end today, today's figures count but not in the share.
TEST(Aggregate, TheSummaryOnNewYearsDayAndAtAMonthsEnd) {
  struct Expected {
    const char* label;
    int days;
    std::int64_t minutes;
    std::optional<std::int64_t> busy;
    bool soFar;
  };
  struct Case {
    const char* what;
    int today;
    int last;  // the range's last day
    std::vector<Expected> periods;
  };
  int jan1 = day(2026, 1, 1);
  int jan31 = day(2026, 1, 31);
  const Case cases[] = {
      {"New Year's Day",
       jan1,
       jan1 - 1,
       {{"yesterday", 1, 300, 50, false},
        {"thisMonth", 0, 0, std::nullopt, false},
        {"lastMonth", 2, 360, share(360, 2), false},  // from the log's first day
        {"thisYear", 0, 0, std::nullopt, false},
        {"lastYear", 2, 360, share(360, 2), false},
        {"all", 2, 360, share(360, 2), false}}},
      {"New Year's Day with today so far",
       jan1,
       jan1,
       {{"yesterday", 1, 300, 50, false},
        {"thisMonth", 0, 300, std::nullopt, true},
        {"lastMonth", 2, 360, share(360, 2), false},
        {"thisYear", 0, 300, std::nullopt, true},
        {"lastYear", 2, 360, share(360, 2), false},
        {"all", 2, 660, share(360, 2), true}}},
      {"the last day of January",
       jan31,
       jan31 - 1,
       {{"yesterday", 1, 0, 0, false},
        {"thisMonth", 30, 420, share(420, 30), false},
        {"lastMonth", 2, 360, share(360, 2), false},
        {"thisYear", 30, 420, share(420, 30), false},
        {"lastYear", 2, 360, share(360, 2), false},
        {"all", 32, 780, share(780, 32), false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Series series = smallSeries(c.today);
    Summary summary = summarize(series, DaySpan{day(2025, 12, 30), c.last}, c.today);
    ASSERT_EQ(summary.periods.size(), c.periods.size());
    for (std::size_t i = 0; i < c.periods.size(); ++i) {
      const Expected& e = c.periods[i];
      const PeriodFigures& period = summary.periods[i];
      SCOPED_TRACE(e.label);
      EXPECT_EQ(period.label, e.label);
      EXPECT_EQ(period.days, e.days);
      EXPECT_EQ(minutesOf(period), e.minutes);
      EXPECT_EQ(busyShare(series, period), e.busy);
      EXPECT_EQ(period.soFar, e.soFar);
    }
    EXPECT_EQ(summary.records.byMinutes.label, "2025-12-31");
    EXPECT_EQ(summary.records.byCalls.label, "2025-12-31");
  }
}

// The BBS's share is each node's minutes over each node's own days: a
// younger node adds no open minutes before its log begins, and a node's
// own share does not change among others.
TEST(Aggregate, TheWholeBbsSumsItsNodesDayByDay) {
  Series one = smallSeries();
  Series two = nodeOf(2, 14, {dayWith(day(2025, 12, 31), 100, 1), dayWith(day(2026, 3, 3), 5, 1)},
                      one.today);
  Series bbs = wholeBbsSeries({one, two});
  EXPECT_TRUE(bbs.wholeBbs);
  EXPECT_EQ(bbs.openHours, 24);
  EXPECT_EQ(bbs.nodes, (std::vector<int>{1, 1 + 1}));
  ASSERT_EQ(bbs.days.size(), 6u);
  DaySpan all{day(2025, 1, 1), day(2026, 12, 31)};
  EXPECT_EQ(minutesOf(sumPeriod(bbs, "", all)),
            minutesOf(sumPeriod(one, "", all)) + minutesOf(sumPeriod(two, "", all)));
  PeriodFigures newYearsEve = dayRows(bbs, DaySpan{day(2025, 12, 31), day(2025, 12, 31)})[0];
  EXPECT_EQ(minutesOf(newYearsEve), 400);
  EXPECT_EQ(newYearsEve.totals.calls, 10);
  // Over the sum of the open hours: 400 of 24 * 60.
  EXPECT_EQ(busyShare(bbs, newYearsEve), 100 * 400 / 1440);
  // The day before node 2's log begins: node 1's hours alone.
  EXPECT_EQ(busyShare(bbs, dayRows(bbs, DaySpan{day(2025, 12, 30), day(2025, 12, 30)})[0]), 10);
  PeriodFigures bbsDecember = sumPeriod(bbs, "", monthOf(day(2025, 12, 1)));
  EXPECT_EQ(bbsDecember.openMinutes, 600 * 2 + 840 * 1);
  EXPECT_EQ(busyShare(bbs, bbsDecember), 100 * 460 / (600 * 2 + 840));
  EXPECT_EQ(busyShare(one, sumPeriod(one, "", all)), share(810, 70));
  EXPECT_EQ(busyShare(two, sumPeriod(two, "", all)), 100 * 105 / (840 * 69));
}

// A long log's span is summed in shares among threads: every sum, the
// callers' too, must come out as one pass over the days gives it, and of
// sessions alike (here one on every day) the first must still stand.
TEST(Aggregate, ALongSpanSumsAsOnePassDoes) {
  constexpr int dayCount = 30000;
  constexpr std::uint32_t callerCount = 50;
  int first = day(1940, 1, 1);
  std::vector<SeriesDay> days;
  std::int64_t minutes = 0;
  std::vector<std::int64_t> callerMinutes(callerCount, 0);
  for (int k = 0; k < dayCount; ++k) {
    SeriesDay d = dayWith(first + k, k % 7, 1);
    d.totals.callsBySpeed = {SpeedTotal{static_cast<std::uint32_t>(2400 * (1 + k % 3)), 1}};
    d.totals.longest = LongestSession{45, static_cast<std::uint32_t>(k % callerCount),
                                      ClockTime{0, 0, 10}, first + k, 1};
    std::uint32_t caller = static_cast<std::uint32_t>(k * 7) % callerCount;
    d.nodeCallers = {CallerDay{caller, CallerFigures{1, k % 5, 0, 0, 0, 0, 0}}};
    callerMinutes[caller] += k % 5;
    minutes += k % 7;
    days.push_back(std::move(d));
  }
  Series series = nodeOf(1, 24, std::move(days), first + dayCount);
  CallerBook book;
  for (std::uint32_t caller = 0; caller < callerCount; ++caller) {
    series.bookNumbers.push_back(callerNumber(book, "caller " + std::to_string(100 + caller)));
  }
  DaySpan all{first, first + dayCount - 1};
  PeriodFigures sum = sumPeriod(series, "", all);
  EXPECT_EQ(minutesOf(sum), minutes);
  EXPECT_EQ(sum.completeMinutes, minutes);
  EXPECT_EQ(sum.totals.calls, dayCount);
  ASSERT_EQ(sum.totals.callsBySpeed.size(), 3u);
  EXPECT_EQ(sum.totals.callsBySpeed[0].speed, 2400u);
  EXPECT_EQ(sum.totals.callsBySpeed[2].calls, dayCount / 3);
  EXPECT_EQ(sum.totals.longest.day, first);
  EXPECT_EQ(sum.totals.longest.caller, 0u);
  std::vector<CallerTotal> top = topCallers(series, book, all, SortKey::minutes, callerCount);
  ASSERT_EQ(top.size(), callerCount);
  for (std::size_t k = 0; k < top.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(top[k].figures[1], callerMinutes[top[k].caller]);
    if (k > 0) {
      bool ordered = top[k - 1].figures[1] > top[k].figures[1] ||
                     (top[k - 1].figures[1] == top[k].figures[1] &&
                      book.names[top[k - 1].caller] < book.names[top[k].caller]);
      EXPECT_TRUE(ordered);
    }
  }
}

}  // namespace
