/*
 * Checks date arithmetic, the log's date text and day numbers, mostly through tables of known
 * answers. Where a table would be too long, functions are set against each other: every day number
 * is turned into a date and back, and compared with a step to the previous day. Dates that are not
 * real are included on purpose, because the functions must give a defined result for them as well.
 */
#include "driver/calendar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Goes through formatDateText, so failure messages and expected texts use the log's own wording.
std::string textOf(CalendarDate date) {
  char text[dateTextSize];
  formatDateText(date, text);
  return text;
}

TEST(Calendar, YesterdayAndItsLogText) {
  struct Case {
    int year, month, day;  // today
    int yDay, yMonth, yYear;
    const char* text;
  };
  // The rows pick the places where a step can go wrong: ordinary month ends, February in common
  // and leap years, the turn of a year, and ordinals such as 11th and 22nd that break the simple
  // pattern of endings.
  const Case cases[] = {
      {1995, 7, 15, 14, 7, 95, "14th July, 1995"},
      {1995, 3, 1, 28, 2, 95, "28th February, 1995"},
      {1996, 3, 1, 29, 2, 96, "29th February, 1996"},
      {2000, 3, 1, 29, 2, 100, "29th February, 2000"},
      {2000, 1, 1, 31, 12, 99, "31st December, 1999"},
      {1995, 5, 1, 30, 4, 95, "30th April, 1995"},
      {1995, 8, 1, 31, 7, 95, "31st July, 1995"},
      {2028, 1, 2, 1, 1, 128, "1st January, 2028"},
      {1995, 11, 12, 11, 11, 95, "11th November, 1995"},
      {1995, 10, 23, 22, 10, 95, "22nd October, 1995"},
      // Gregorian centuries: 2100 is not a leap year.
      {2100, 3, 1, 28, 2, 200, "28th February, 2100"},
      {2026, 12, 20, 19, 12, 126, "19th December, 2026"},
      {2155, 1, 1, 31, 12, 254, "31st December, 2154"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CalendarDate y = previousDay(calendarDateFromYmd(c.year, c.month, c.day));
    EXPECT_EQ(y.day, c.yDay);
    EXPECT_EQ(y.month, c.yMonth);
    // Years are compared as stored, counted from 1900, so 2000 appears as 100.
    EXPECT_EQ(y.year, c.yYear);
    EXPECT_EQ(textOf(y), c.text);
  }
}

TEST(Calendar, EveryOrdinal) {
  const char* expected[] = {"1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",
                            "9th",  "10th", "11th", "12th", "13th", "14th", "15th", "16th",
                            "17th", "18th", "19th", "20th", "21st", "22nd", "23rd", "24th",
                            "25th", "26th", "27th", "28th", "29th", "30th", "31st"};
  // Each day is checked because the endings come from a table, where one wrong entry would affect
  // only its own day.
  for (int day = 1; day <= 31; ++day) {
    SCOPED_TRACE(day);
    CalendarDate date{static_cast<std::uint8_t>(day), 1, 95};
    EXPECT_EQ(textOf(date), std::string(expected[day - 1]) + " January, 1995");
  }
}

TEST(Calendar, EveryMonthEndsOnItsLastDay) {
  // December is missing from the walk, since reaching it means crossing a year, which the table of
  // yesterdays covers. For month 3 the index is 1, February's 28.
  const int lastDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 2; month <= 12; ++month) {
    SCOPED_TRACE(month);
    CalendarDate y = previousDay(calendarDateFromYmd(1995, month, 1));
    EXPECT_EQ(y.month, month - 1);
    EXPECT_EQ(y.day, lastDays[month - 2]);
  }
}

TEST(Calendar, YearsKeepFourDigitsAndEightBits) {
  // 2028 - 1900 = 128 needs the eighth bit, so a signed byte would turn it negative.
  EXPECT_EQ(calendarDateFromYmd(2028, 1, 1).year, 128);
  EXPECT_EQ(calendarDateFromYmd(2156, 1, 1).year, 0);  // kept modulo 256
  EXPECT_EQ(textOf(CalendarDate{5, 6, 255}), "5th June, 2155");
  EXPECT_EQ(textOf(CalendarDate{1, 1, 0}), "1st January, 1900");
}

TEST(Calendar, BrokenDatesStayInsideTheTables) {
  // No real clock gives these; they must neither crash nor read out of bounds.
  CalendarDate bad[] = {{0, 0, 0}, {40, 13, 5}, {1, 0, 5}, {1, 14, 5}, {32, 12, 5}};
  for (CalendarDate date : bad) {
    CalendarDate y = previousDay(date);
    (void)textOf(y);
    EXPECT_FALSE(textOf(date).empty());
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
  // Walks all numbers from the last day down to 1; day 0 is left out because stepping back from it
  // wraps to the year 2155. Assertions stop at the first mismatch instead of reporting thousands
  // that follow from it.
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
  // A date that is not real still has a place in the order of year, month and day, and the
  // expected date is the first real one beyond it. Month 13 therefore leads into the next year,
  // and day 0 to the first of its own month.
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
    // Day 0 in the expected date means that the calendar has ended, which the function reports as
    // calendarDayCount.
    int expected = c.after.day == 0 ? calendarDayCount : dayNumber(c.after);
    EXPECT_EQ(dayNumberAfter(c.date), expected);
  }
}

// A date text is read only where formatDateText would write exactly that
// text, so that it heads the same lines as in a daily scan.
TEST(Calendar, DateTextsAreReadAsTheyAreWritten) {
  struct Case {
    const char* text;
    bool found;
    CalendarDate date;
  };
  // Accepted rows may have more text behind the date, even a fifth digit, as only the beginning is
  // compared. Refused rows are near misses: a missing blank, a small letter, a wrong ending, a
  // leading zero, or a well-formed date that does not exist.
  const Case cases[] = {
      {"19th December, 2026", true, {19, 12, 126}},
      {"1st January, 1900", true, {1, 1, 0}},
      {"31st December, 2155", true, {31, 12, 255}},
      {"30th September, 1999 and more", true, {30, 9, 99}},
      {"22nd October, 1995", true, {22, 10, 95}},
      {"19th December, 20261", true, {19, 12, 126}},
      {"19th December, 202", false, {}},
      {"19th December,2026", false, {}},
      {"19th december, 2026", false, {}},
      {"1th January, 2000", false, {}},
      {"01st January, 2000", false, {}},
      {"0th January, 2000", false, {}},
      {"29th February, 2100", false, {}},
      {"29th February, 2000", true, {29, 2, 100}},
      {"1st January, 1899", false, {}},
      {"1st January, 2156", false, {}},
      {"119th December, 2026", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CalendarDate date{};
    EXPECT_EQ(readDateText(c.text, std::strlen(c.text), date), c.found);
    // The date is compared only where one is expected, since a refused text gives none.
    if (c.found) {
      EXPECT_TRUE(sameDate(date, c.date)) << textOf(date);
    }
  }
  // Only the given bytes count, whatever follows them.
  CalendarDate date;
  // The text has 19 characters; with 18 the year reads as 202 and is refused, although the missing
  // 6 follows in memory.
  EXPECT_FALSE(readDateText("19th December, 2026", 18, date));
}

}  // namespace
