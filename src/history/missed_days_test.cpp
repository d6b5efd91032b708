/*
 * Checks which days enterMissedDays puts into a new or an existing history, and that it leaves the
 * record alone when none are owed. Each test fills the shared `blocks` through logDays, builds a
 * record, and compares the counts, dates and list places that come out. Dates are written day,
 * month, year, and `today` is fixed at 20 December, so the last day that may be entered is the
 * 19th.
 */
#include "history/missed_days.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/history_bytes.h"

namespace {

const CalendarDate today{20, 12, 126};

// Shared by the tests, so each must call logDays before using it; the reset there clears what an
// earlier test logged.
DayBlocks blocks;  // large

struct LoggedDay {
  CalendarDate date;
  std::int16_t minutes;
};

// A day listed with 0 minutes still gets a block, which is what makes a new history count it.
void logDays(const std::vector<LoggedDay>& days) {
  resetDayBlocks(blocks);
  for (const LoggedDay& d : days) {
    int day = dayNumber(d.date);
    blocks.days[day].onlineMinutes = d.minutes;
    blocks.days[day].hasBlock = true;
    blocks.lowestDay = std::min(blocks.lowestDay, day);
    blocks.highestDay = std::max(blocks.highestDay, day);
  }
}

// One entry of 50 minutes on 10 December, with the other places zero, so a test can see whether
// entered days land above or below it.
TopDaysFile history(CalendarDate lastRunDate) {
  TopDaysFile topDays{};
  topDays.firstDate = {1, 12, 126};
  topDays.lastRunDate = lastRunDate;
  topDays.minutes[0] = 50;
  topDays.busyPercent[0] = 3;
  topDays.dates[0] = {10, 12, 126};
  return topDays;
}

// Five days are logged and three entered, as the 20th and 1 January are not before today. The 10th
// is counted but gets no place, since 0 minutes do not beat an empty entry's 0. The 15th, with
// 120, pushes the 60 of the 3rd down to second place.
TEST(MissedDays, NewHistoryTakesTheDaysWithSessionsBeforeToday) {
  logDays({{{3, 12, 126}, 60},
           {{10, 12, 126}, 0},
           {{15, 12, 126}, 120},
           {{20, 12, 126}, 300},
           {{1, 1, 127}, 400}});
  TopDaysFile topDays{};
  MissedDays missed = enterMissedDays(topDays, false, blocks, today, 10);
  EXPECT_EQ(missed.count, 3);
  EXPECT_TRUE(sameDate(missed.first, {3, 12, 126}));
  EXPECT_TRUE(sameDate(missed.last, {15, 12, 126}));
  EXPECT_TRUE(sameDate(topDays.firstDate, {3, 12, 126}));
  // The last run date is the day before today, not the 15th, the last day entered.
  EXPECT_TRUE(sameDate(topDays.lastRunDate, {19, 12, 126}));
  // Today's and later sessions are left to later runs.
  EXPECT_EQ(topDays.minutes[0], 120);
  EXPECT_EQ(topDays.busyPercent[0], 20);  // 120 minutes of 10 open hours
  EXPECT_TRUE(sameDate(topDays.dates[0], {15, 12, 126}));
  EXPECT_EQ(topDays.minutes[1], 60);
  EXPECT_EQ(topDays.minutes[2], 0);
}

// In the first two cases the walk would start on or after today; in the last two the log has no
// block before today.
TEST(MissedDays, NothingToEnterLeavesTheRecord) {
  struct Case {
    const char* name;
    bool exists;
    CalendarDate lastRunDate;
    std::vector<LoggedDay> days;
  };
  const Case cases[] = {
      {"history up to date", true, {19, 12, 126}, {{{19, 12, 126}, 90}}},
      {"history ahead of the clock", true, {5, 1, 127}, {{{19, 12, 126}, 90}}},
      {"no history, sessions only today", false, {}, {{{20, 12, 126}, 90}}},
      {"no history, no sessions", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logDays(c.days);
    TopDaysFile topDays = c.exists ? history(c.lastRunDate) : TopDaysFile{};
    TopDaysFile before = topDays;
    EXPECT_EQ(enterMissedDays(topDays, c.exists, blocks, today, 24).count, 0);
    // Comparing the encoded record also catches a changed last run date, which the list alone
    // would not show.
    EXPECT_EQ(encodedBytes(topDays), encodedBytes(before));
  }
}

TEST(MissedDays, EveryMissedNightIsEnteredWithOrWithoutSessions) {
  logDays({{{18, 12, 126}, 70}});
  TopDaysFile topDays = history({16, 12, 126});
  // A damaged entry below zero: a daily run on a night without callers
  // would have put that night above it.
  topDays.minutes[1] = -5;
  topDays.dates[1] = {11, 12, 126};
  MissedDays missed = enterMissedDays(topDays, true, blocks, today, 24);
  EXPECT_EQ(missed.count, 3);
  EXPECT_TRUE(sameDate(missed.first, {17, 12, 126}));
  EXPECT_TRUE(sameDate(missed.last, {19, 12, 126}));
  EXPECT_TRUE(sameDate(topDays.firstDate, {1, 12, 126}));
  EXPECT_TRUE(sameDate(topDays.lastRunDate, {19, 12, 126}));
  // The 17th enters with 0 minutes above the -5, the 18th goes to the top with 70, and the 19th
  // stops below the 17th, because equal minutes keep the older day first.
  const std::int16_t minutes[] = {70, 50, 0, 0, -5};
  const CalendarDate dates[] = {
      {18, 12, 126}, {10, 12, 126}, {17, 12, 126}, {19, 12, 126}, {11, 12, 126}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(topDays.minutes[i], minutes[i]);
    EXPECT_TRUE(sameDate(topDays.dates[i], dates[i]));
  }
}

// The walk starts at day number 0, 1 January of year 0, so the count equals today's day number.
// The 15 minutes of 2 January land below the 50 and above the empty places.
TEST(MissedDays, ABrokenLastRunDateStartsAtTheNextCalendarDay) {
  logDays({{{2, 1, 0}, 15}});
  TopDaysFile topDays = history({0, 0, 0});
  MissedDays missed = enterMissedDays(topDays, true, blocks, today, 24);
  EXPECT_EQ(missed.count, dayNumber(today));
  EXPECT_TRUE(sameDate(missed.first, {1, 1, 0}));
  EXPECT_TRUE(sameDate(missed.last, {19, 12, 126}));
  EXPECT_EQ(topDays.minutes[0], 50);
  EXPECT_EQ(topDays.minutes[1], 15);
}

}  // namespace
