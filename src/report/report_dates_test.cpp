/*
 * Checks the date arguments, the month, year and week spans and the ISO texts against dates
 * written out as year, month and day. Each test walks a table of cases and names the case in a
 * trace, so a failure inside the loop tells which row it came from. Expected day numbers come from
 * the calendar itself, so these tests check the spans built on it and not its numbering.
 */
#include "report/report_dates.h"

#include <gtest/gtest.h>

namespace {

int day(int year, int month, int d) { return dayNumber(calendarDateFromYmd(year, month, d)); }

TEST(ReportDates, ArgumentsNameTheirDays) {
  const int today = day(2026, 12, 20);
  struct Case {
    const char* text;
    bool read;
    DaySpan span;
  };
  // The refused rows each break one rule: 2026-02-29 has the right shape but is no date,
  // "2026-1-05" has nine characters and so fits no form, "-d" has no digits, and "Yesterday" shows
  // that the words are matched with their case.
  const Case cases[] = {
      {"2026-11-05", true, {day(2026, 11, 5), day(2026, 11, 5)}},
      {"2026-11", true, {day(2026, 11, 1), day(2026, 11, 30)}},
      {"2024-02", true, {day(2024, 2, 1), day(2024, 2, 29)}},
      {"2026", true, {day(2026, 1, 1), day(2026, 12, 31)}},
      {"today", true, {today, today}},
      {"yesterday", true, {today - 1, today - 1}},
      {"-30d", true, {day(2026, 11, 20), day(2026, 11, 20)}},
      {"-0d", true, {today, today}},
      {"2026-02-29", false, {}},
      {"2026-13", false, {}},
      {"2026-1-05", false, {}},
      {"1899-12-31", false, {}},
      {"2156", false, {}},
      {"-d", false, {}},
      {"30d", false, {}},
      {"-30", false, {}},
      {"Yesterday", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects -5, so an argument that is accepted without its span being written fails the
    // comparison below.
    DaySpan span{-5, -5};
    ASSERT_EQ(readDateArgument(c.text, today, span), c.read);
    // A refused argument promises nothing about the span, so it is left uncompared.
    if (c.read) {
      EXPECT_EQ(span.first, c.span.first);
      EXPECT_EQ(span.last, c.span.last);
    }
  }
}

TEST(ReportDates, MonthsAndYearsEndWhereTheCalendarSays) {
  struct Case {
    int day;
    DaySpan month;
    DaySpan year;
  };
  // The last and first days of neighbouring years must not leak into each other, and February is
  // tried with 29 days in 2000, a century year that is a leap year, and with 28 in 2026.
  const Case cases[] = {
      {day(2026, 12, 31),
       {day(2026, 12, 1), day(2026, 12, 31)},
       {day(2026, 1, 1), day(2026, 12, 31)}},
      {day(2027, 1, 1), {day(2027, 1, 1), day(2027, 1, 31)}, {day(2027, 1, 1), day(2027, 12, 31)}},
      {day(2000, 2, 29), {day(2000, 2, 1), day(2000, 2, 29)}, {day(2000, 1, 1), day(2000, 12, 31)}},
      {day(2026, 2, 28), {day(2026, 2, 1), day(2026, 2, 28)}, {day(2026, 1, 1), day(2026, 12, 31)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(isoDay(c.day));
    EXPECT_EQ(monthOf(c.day).first, c.month.first);
    EXPECT_EQ(monthOf(c.day).last, c.month.last);
    EXPECT_EQ(yearOf(c.day).first, c.year.first);
    EXPECT_EQ(yearOf(c.day).last, c.year.last);
  }
  // One-digit months and days must keep their leading zero, as isoMonth and isoYear cut the text
  // at fixed places.
  EXPECT_EQ(isoDay(day(2026, 1, 2)), "2026-01-02");
  EXPECT_EQ(isoMonth(day(2026, 1, 2)), "2026-01");
  EXPECT_EQ(isoYear(day(1901, 1, 2)), "1901");
}

// ISO weeks run Monday to Sunday and belong to the year of their Thursday:
// the days around a year's end may be in a week of the year before or after.
TEST(ReportDates, WeeksAreIsoWeeksAcrossTheYearsEnds) {
  struct Case {
    int day;
    int monday;
    const char* week;
  };
  // The last row's Thursday is 1st January 2156, beyond the calendar, so it takes isoWeek's fixed
  // answer instead of the division.
  const Case cases[] = {
      {day(2026, 12, 31), day(2026, 12, 28), "2026-W53"},  // a year of 53 weeks
      {day(2027, 1, 3), day(2026, 12, 28), "2026-W53"},    // its Sunday, in the next year
      {day(2027, 1, 4), day(2027, 1, 4), "2027-W01"},
      {day(2024, 12, 30), day(2024, 12, 30), "2025-W01"},  // the next year's first week
      {day(2021, 1, 3), day(2020, 12, 28), "2020-W53"},
      {day(2021, 1, 4), day(2021, 1, 4), "2021-W01"},
      {day(2027, 12, 31), day(2027, 12, 27), "2027-W52"},  // a year of 52 weeks
      {day(2000, 2, 29), day(2000, 2, 28), "2000-W09"},
      {day(1900, 1, 1), day(1900, 1, 1), "1900-W01"},  // the calendar's first day, a Monday
      {day(2155, 12, 31), day(2155, 12, 29), "2156-W01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(isoDay(c.day));
    EXPECT_EQ(weekOf(c.day).first, c.monday);
    EXPECT_EQ(weekOf(c.day).last, c.monday + 6);
    EXPECT_EQ(isoWeek(c.day), c.week);
  }
}

}  // namespace
