// Calendar arithmetic: today's date, the day before, and the text by which
// the BBBS log heads a day's sessions.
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

// Longest text is 20 characters ("30th September, 1999"); room to spare.
constexpr std::size_t dateTextSize = 30;

bool sameDate(CalendarDate a, CalendarDate b);

// Builds a date from a full calendar year, month 1..12 and day 1..31.  The year
// is kept as years since 1900 in eight bits (modulo 256).
CalendarDate calendarDateFromYmd(int fullYear, int month, int day);

// Today's date from the system clock, in local time.
CalendarDate todayFromSystemDate();

// The day before `date`.
CalendarDate previousDay(CalendarDate date);

// Writes `date` the way the BBBS log writes it, as in "14th July, 1995".
void formatDateText(CalendarDate date, char (&text)[dateTextSize]);
