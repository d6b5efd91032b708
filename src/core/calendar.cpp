/*
 * Converts between three-byte dates and day numbers by Gregorian leap year rules, and takes dates
 * from the platform clock. dayNumber computes its result directly, while dateOfDayNumber searches
 * for the year and month by calling it, so the two must stay exact inverses. Years are offsets
 * from 1900 in eight bits, which is why the last year needs its own handling.
 */
#include "core/calendar.h"

#include <cstdio>

#include "platform/clock.h"

namespace {

const std::uint8_t daysInMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isLeapYear(int fullYear) {
  return fullYear % 4 == 0 && (fullYear % 100 != 0 || fullYear % 400 == 0);
}

}  // namespace

int lastDayOfMonth(int month, std::uint8_t year) {
  if (month < 1 || month > 12)
    return 31;  // never given by the system date; keeps the table in bounds
  if (month == 2 && isLeapYear(1900 + year))
    return 29;
  return daysInMonth[month];
}

bool sameDate(CalendarDate a, CalendarDate b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}

CalendarDate calendarDateFromYmd(int fullYear, int month, int day) {
  CalendarDate date;
  date.day = static_cast<std::uint8_t>(day);
  date.month = static_cast<std::uint8_t>(month);
  date.year = static_cast<std::uint8_t>((fullYear - 1900) & 0xFF);
  return date;
}

CalendarDate todayFromSystemDate() {
  SystemDate today = readSystemDate();
  return calendarDateFromYmd(today.year, today.month, today.day);
}

CalendarDate dateAtTime(long long seconds) {
  SystemDate date = localDateAt(seconds);
  return calendarDateFromYmd(date.year, date.month, date.day);
}

CalendarDate previousDay(CalendarDate date) {
  if (date.day != 1) {
    --date.day;
    return date;
  }
  if (date.month == 1) {
    date.day = 31;
    date.month = 12;
    // Year 0 wraps to 255, so the day before 1st January, 1900 comes out as 31st December, 2155.
    --date.year;
    return date;
  }
  --date.month;
  // Uses the month already lowered: 1st March of year 124 becomes 29th February.
  date.day = static_cast<std::uint8_t>(lastDayOfMonth(date.month, date.year));
  return date;
}

bool isRealDate(CalendarDate date) {
  // The month needs its own test because lastDayOfMonth answers 31 for month 13 too.
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= lastDayOfMonth(date.month, date.year);
}

namespace {

// Leap years from 1900 up to, not including, 1900 + year.
int leapYearsBefore(int year) {
  int last = 1900 + year - 1;
  // Counts leap years through last and takes off those before 1900. For year 101, last is 2000 and
  // 485 - 460 gives 25.
  return (last / 4 - last / 100 + last / 400) - (1899 / 4 - 1899 / 100 + 1899 / 400);
}

int daysBeforeMonth(int month, std::uint8_t year) {
  int days = 0;
  for (int m = 1; m < month; ++m)
    days += lastDayOfMonth(m, year);
  return days;
}

}  // namespace

int dayNumber(CalendarDate date) {
  if (!isRealDate(date))
    return -1;
  // 19th December of year 126 gives 45990 + 31 + 334 + 18 = 46373.
  return 365 * date.year + leapYearsBefore(date.year) + daysBeforeMonth(date.month, date.year) +
         date.day - 1;
}

CalendarDate dateOfDayNumber(int number) {
  int year = number / 366;  // never beyond the year sought
  // The first guess can be low: 365 / 366 is 0, but 1st January of year 1 is number 365, so the
  // year moves up. The test against 255 keeps year + 1 within eight bits.
  while (year < 255 && dayNumber(CalendarDate{1, 1, static_cast<std::uint8_t>(year + 1)}) <= number)
    ++year;
  CalendarDate date{1, 1, static_cast<std::uint8_t>(year)};
  int rest = number - dayNumber(date);
  while (date.month < 12 && rest >= lastDayOfMonth(date.month, date.year)) {
    rest -= lastDayOfMonth(date.month, date.year);
    ++date.month;
  }
  date.day = static_cast<std::uint8_t>(rest + 1);
  return date;
}

int dayNumberAfter(CalendarDate date) {
  if (date.month == 0)
    return dayNumber(CalendarDate{1, 1, date.year});
  // Months above 12 sort after December, so the next real date opens the following year; after
  // year 255 there is none.
  if (date.month > 12)
    return date.year == 255
               ? calendarDayCount
               : dayNumber(CalendarDate{1, 1, static_cast<std::uint8_t>(date.year + 1)});
  if (date.day == 0)
    return dayNumber(CalendarDate{1, date.month, date.year});
  if (date.day < lastDayOfMonth(date.month, date.year))
    return dayNumber(CalendarDate{static_cast<std::uint8_t>(date.day + 1), date.month, date.year});
  // Also reached by days past the month's end: 30th February leads to 1st March.
  if (date.month < 12)
    return dayNumber(CalendarDate{1, static_cast<std::uint8_t>(date.month + 1), date.year});
  return date.year == 255 ? calendarDayCount
                          : dayNumber(CalendarDate{1, 1, static_cast<std::uint8_t>(date.year + 1)});
}

void formatIsoDate(CalendarDate date, char (&text)[isoDateSize]) {
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", 1900 + date.year, date.month, date.day);
}
