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

// Finds the real date whose text, as formatDateText writes it, begins the
// `length` bytes at `text`.
bool readDateText(const char* text, std::size_t length, CalendarDate& date);
