// Calendar arithmetic: today's date, the day before, and day numbers.
#pragma once

#include <cstddef>
#include <cstdint>

// A date as the history file stores it: three unsigned bytes, day (1..31),
// month (1..12) and years since 1900 (0..255).
struct CalendarDate {
  std::uint8_t day;
  std::uint8_t month;
  std::uint8_t year;
};

bool sameDate(CalendarDate a, CalendarDate b);

// Builds a date from a full calendar year, month 1..12 and day 1..31.  The year
// is kept as years since 1900 in eight bits (modulo 256).
CalendarDate calendarDateFromYmd(int fullYear, int month, int day);

// Today's date from the system clock, in local time.
CalendarDate todayFromSystemDate();

// The local date at `seconds` since 1970 (UTC), such as a file's time.
CalendarDate dateAtTime(long long seconds);

// The day before `date`.
CalendarDate previousDay(CalendarDate date);

// The number of days in `month` (1..12) of 1900 + `year`; 31 for a month out
// of range, so that no caller reads a table out of bounds.
int lastDayOfMonth(int month, std::uint8_t year);

// "2026-12-19": the date as diagnostics and reports write it, unambiguous
// in every country.
constexpr std::size_t isoDateSize = 16;
void formatIsoDate(CalendarDate date, char (&text)[isoDateSize]);

// Day numbers count the days from 1st January, 1900 (number 0) to 31st
// December, 2155, every date a history can hold.
constexpr int calendarDayCount = 93502;

// A date of the calendar: day and month in range, 29th February only in a
// leap year.
bool isRealDate(CalendarDate date);

// The day number of a real date, or -1.
int dayNumber(CalendarDate date);

// The date of a day number in 0 .. calendarDayCount - 1.
CalendarDate dateOfDayNumber(int number);

// The day number of the first real date after `date`, taking dates in the
// order of year, month and day whether or not `date` is a real one; or
// calendarDayCount when there is none.
int dayNumberAfter(CalendarDate date);
