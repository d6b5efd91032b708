/*
 * Checks the calendar arithmetic with fixed dates and by setting its functions against each other.
 * Turning a day number into a date and back must give the same number, and stepping back one day
 * must lower it by one, so a slip in one route shows against the other. Dates are written as day,
 * month and years since 1900.
 */
#include "core/calendar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Used for failure messages: plain numbers stay readable for dates that are not real, so {5, 13,
// 95} gives 5.13.1995.
std::string textOf(CalendarDate date) {
  return std::to_string(date.day) + "." + std::to_string(date.month) + "." +
         std::to_string(1900 + date.year);
}

TEST(Calendar, EveryMonthEndsOnItsLastDay) {
  // The loop starts at February because the day before 1st January lies in another year. 1995 is
  // no leap year, so March looks up lastDays[1], which is 28.
  const int lastDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 2; month <= 12; ++month) {
    SCOPED_TRACE(month);
    CalendarDate y = previousDay(calendarDateFromYmd(1995, month, 1));
    EXPECT_EQ(y.month, month - 1);
    EXPECT_EQ(y.day, lastDays[month - 2]);
  }
}

TEST(Calendar, SameDateComparesAllThreeFields) {
  EXPECT_TRUE(sameDate({14, 7, 95}, {14, 7, 95}));
  EXPECT_FALSE(sameDate({14, 7, 94}, {14, 7, 95}));
  EXPECT_FALSE(sameDate({14, 8, 95}, {14, 7, 95}));
  EXPECT_FALSE(sameDate({15, 7, 95}, {14, 7, 95}));
}

// Day numbers against the day-by-day walk of previousDay, over every date a
// history can hold.
TEST(Calendar, DayNumbersCountEveryDayOnce) {
  EXPECT_EQ(dayNumber({1, 1, 0}), 0);
  EXPECT_EQ(dayNumber({31, 12, 255}), calendarDayCount - 1);
  EXPECT_EQ(dayNumber({1, 3, 100}) - dayNumber({28, 2, 100}), 2);  // 2000 is a leap year
  EXPECT_EQ(dayNumber({1, 3, 200}) - dayNumber({28, 2, 200}), 1);  // 2100 is not
  // Stops at 1, since day 0 has no day before it within the range.
  for (int number = calendarDayCount - 1; number > 0; --number) {
    CalendarDate date = dateOfDayNumber(number);
    ASSERT_TRUE(isRealDate(date)) << number;
    ASSERT_EQ(dayNumber(date), number);
    ASSERT_EQ(dayNumber(previousDay(date)), number - 1) << textOf(date);
  }
}

TEST(Calendar, RealDatesAndTheDayAfter) {
  struct Case {
    CalendarDate date;
    bool real;
    CalendarDate after;  // {0, 0, 0}: none
  };
  const Case cases[] = {
      {{19, 12, 126}, true, {20, 12, 126}}, {{31, 12, 126}, true, {1, 1, 127}},
      {{28, 2, 100}, true, {29, 2, 100}},   {{29, 2, 100}, true, {1, 3, 100}},
      {{29, 2, 0}, false, {1, 3, 0}},  // 1900 is no leap year
      {{31, 4, 95}, false, {1, 5, 95}},     {{0, 7, 95}, false, {1, 7, 95}},
      {{40, 7, 95}, false, {1, 8, 95}},     {{5, 0, 95}, false, {1, 1, 95}},
      {{5, 13, 95}, false, {1, 1, 96}},     {{0, 0, 0}, false, {1, 1, 0}},
      {{31, 12, 255}, true, {0, 0, 0}},     {{1, 13, 255}, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(textOf(c.date));
    EXPECT_EQ(isRealDate(c.date), c.real);
    // Day 0 marks the rows at the end of the calendar, where the count itself is the answer.
    int expected = c.after.day == 0 ? calendarDayCount : dayNumber(c.after);
    EXPECT_EQ(dayNumberAfter(c.date), expected);
  }
}

}  // namespace
