/*
 * Checks that dates are written as log texts and read back from them, including the dates
 * previousDay returns across month, year and century ends. Written texts are compared as whole
 * strings through textOf; for reading, the result is checked first and the date only when one is
 * found. The tests share no state, so their order does not matter.
 */
#include "log/date_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string textOf(CalendarDate date) {
  char text[dateTextSize];
  formatDateText(date, text);
  // The returned string takes its own copy up to the '\0', before the local buffer goes away.
  return text;
}

TEST(DateText, YesterdayAndItsLogText) {
  struct Case {
    int year, month, day;  // today
    // yYear counts from 1900, as CalendarDate does, while `year` above is the full year: 2000 is
    // expected as 100.
    int yDay, yMonth, yYear;
    const char* text;
  };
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
    EXPECT_EQ(y.year, c.yYear);
    EXPECT_EQ(textOf(y), c.text);
  }
}

TEST(DateText, EveryOrdinal) {
  const char* expected[] = {"1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",
                            "9th",  "10th", "11th", "12th", "13th", "14th", "15th", "16th",
                            "17th", "18th", "19th", "20th", "21st", "22nd", "23rd", "24th",
                            "25th", "26th", "27th", "28th", "29th", "30th", "31st"};
  // Each day is spelled out because the endings are irregular: 11, 12 and 13 take "th", but 21, 22
  // and 23 take "st", "nd" and "rd".
  for (int day = 1; day <= 31; ++day) {
    SCOPED_TRACE(day);
    CalendarDate date{static_cast<std::uint8_t>(day), 1, 95};
    EXPECT_EQ(textOf(date), std::string(expected[day - 1]) + " January, 1995");
  }
}

TEST(DateText, YearsKeepFourDigitsAndEightBits) {
  EXPECT_EQ(calendarDateFromYmd(2028, 1, 1).year, 128);
  EXPECT_EQ(calendarDateFromYmd(2156, 1, 1).year, 0);  // kept modulo 256
  // The two ends of an eight-bit year: 1900 + 255 gives 2155, and 1900 + 0 gives 1900.
  EXPECT_EQ(textOf(CalendarDate{5, 6, 255}), "5th June, 2155");
  EXPECT_EQ(textOf(CalendarDate{1, 1, 0}), "1st January, 1900");
}

TEST(DateText, BrokenDatesStayInsideTheTables) {
  // No real clock gives these; they must neither crash nor read out of bounds.
  CalendarDate bad[] = {{0, 0, 0}, {40, 13, 5}, {1, 0, 5}, {1, 14, 5}, {32, 12, 5}};
  for (CalendarDate date : bad) {
    CalendarDate y = previousDay(date);
    (void)textOf(y);
    EXPECT_FALSE(textOf(date).empty());
  }
}

// A date text is read only where formatDateText would write exactly that
// text, so that it heads the same lines as in a daily scan.
TEST(DateText, DateTextsAreReadAsTheyAreWritten) {
  struct Case {
    const char* text;
    bool found;
    CalendarDate date;
  };
  // Rows fail at different steps. "01st" is read as day 1, but the text written for that date
  // begins "1st", so the final comparison rejects it. "119th" gives day 11, and the three
  // characters skipped after it leave a blank where the month should start. "20261" passes because
  // reading stops after four digits.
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
    if (c.found) {
      EXPECT_TRUE(sameDate(date, c.date)) << textOf(date);
    }
  }
  // Only the given bytes count, whatever follows them.
  CalendarDate date;
  // The full text has 19 characters; with 18 the year is read as 202, which is below 1900.
  EXPECT_FALSE(readDateText("19th December, 2026", 18, date));
}

}  // namespace
