/*
 * Does date arithmetic on three-byte dates and converts them to and from day numbers and log text.
 * Month lengths come from one helper that knows leap years, and the steps to the previous day, the
 * day numbers and the validity check all rest on it. Reading a date text parses it loosely, then
 * writes the result out again and compares, so the writer alone defines the accepted form.
 */
#include "driver/calendar.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Slot 0 is a null filler so that the month number is the index; callers must check the range
// first.
const char* const monthNames[13] = {nullptr,   "January",  "February", "March",  "April",
                                    "May",     "June",     "July",     "August", "September",
                                    "October", "November", "December"};

const char* const dayOrdinals[32] = {
    nullptr, "1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",  "9th",  "10th",
    "11th",  "12th", "13th", "14th", "15th", "16th", "17th", "18th", "19th", "20th", "21st",
    "22nd",  "23rd", "24th", "25th", "26th", "27th", "28th", "29th", "30th", "31st"};

// February holds its common length here; lastDayOfMonth adds the leap day.
const std::uint8_t daysInMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isLeapYear(int fullYear) {
  return fullYear % 4 == 0 && (fullYear % 100 != 0 || fullYear % 400 == 0);
}

std::uint8_t lastDayOfMonth(int month, std::uint8_t year) {
  if (month < 1 || month > 12)
    return 31;  // never given by the system date; keeps the table in bounds
  if (month == 2 && isLeapYear(1900 + year))
    return 29;
  return daysInMonth[month];
}

}  // namespace

bool sameDate(CalendarDate a, CalendarDate b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}

// The mask folds years outside 1900 to 2155 back into the range: 2156 becomes 0, which reads as
// 1900. Callers that must refuse such years check before calling.
CalendarDate calendarDateFromYmd(int fullYear, int month, int day) {
  CalendarDate date;
  date.day = static_cast<std::uint8_t>(day);
  date.month = static_cast<std::uint8_t>(month);
  date.year = static_cast<std::uint8_t>((fullYear - 1900) & 0xFF);
  return date;
}

CalendarDate todayFromSystemDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The system counts years from 1900 and months from 0, hence the two additions.
  return calendarDateFromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Only day 1 needs a month length. Before 1st January, 1900 the year byte wraps to 255, giving
// 31st December, 2155.
CalendarDate previousDay(CalendarDate date) {
  if (date.day != 1) {
    --date.day;
    return date;
  }
  if (date.month == 1) {
    date.day = 31;
    date.month = 12;
    --date.year;
    return date;
  }
  --date.month;
  date.day = lastDayOfMonth(date.month, date.year);
  return date;
}

void formatDateText(CalendarDate date, char (&text)[dateTextSize]) {
  int year = 1900 + date.year;
  bool validDay = date.day >= 1 && date.day <= 31;
  bool validMonth = date.month >= 1 && date.month <= 12;
  if (validDay && validMonth) {
    std::snprintf(text, sizeof text, "%s %s, %d", dayOrdinals[date.day], monthNames[date.month],
                  year);
    return;
  }
  // Only a broken clock gets here; the text then matches no log line.
  std::snprintf(text, sizeof text, "%u?? %u??, %d", date.day, date.month, year);
}

bool isRealDate(CalendarDate date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= lastDayOfMonth(date.month, date.year);
}

namespace {

// Leap years from 1900 up to, not including, 1900 + year.
int leapYearsBefore(int year) {
  int last = 1900 + year - 1;
  // Counts leap years up to `last` and takes off those up to 1899, which are 460. For year 100,
  // `last` is 1999 and 484 - 460 leaves 24, the leap years 1904 to 1996.
  return (last / 4 - last / 100 + last / 400) - (1899 / 4 - 1899 / 100 + 1899 / 400);
}

int daysBeforeMonth(int month, std::uint8_t year) {
  int days = 0;
  for (int m = 1; m < month; ++m)
    days += lastDayOfMonth(m, year);
  return days;
}

// Reads one or two digits; false when there are none.
bool readNumber(const char*& p, const char* end, int maxDigits, int& value) {
  value = 0;
  int digits = 0;
  // Stops after maxDigits even if more digits follow, leaving `p` on the next one.
  while (p < end && digits < maxDigits && *p >= '0' && *p <= '9') {
    value = value * 10 + (*p - '0');
    ++p;
    ++digits;
  }
  return digits > 0;
}

int readMonthName(const char*& p, const char* end) {
  for (int month = 1; month <= 12; ++month) {
    std::size_t n = std::strlen(monthNames[month]);
    // The length is tested first so that the comparison stays within the given bytes. `p` moves
    // only on a match.
    if (static_cast<std::size_t>(end - p) >= n && std::memcmp(p, monthNames[month], n) == 0) {
      p += n;
      return month;
    }
  }
  return 0;
}

}  // namespace

int dayNumber(CalendarDate date) {
  if (!isRealDate(date))
    return -1;
  // For 1st March, 2000: 36500 + 24 leap days + 60 days of January and February + 1 - 1 = 36584.
  return 365 * date.year + leapYearsBefore(date.year) + daysBeforeMonth(date.month, date.year) +
         date.day - 1;
}

CalendarDate dateOfDayNumber(int number) {
  // Dividing by the longest year can only guess too low, so the loop need only go up. For 36584
  // the guess is 99 and the loop raises it to 100; the 60 days left use up January's 31 and
  // February's 29, giving 1st March, 2000.
  int year = number / 366;  // never beyond the year sought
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

// The order of the checks matters: a bad month is settled before the day is looked at, and a day
// past the month's end moves to the next month. So 31st April and 40th April both give 1st May.
int dayNumberAfter(CalendarDate date) {
  if (date.month == 0)
    return dayNumber(CalendarDate{1, 1, date.year});
  if (date.month > 12)
    return date.year == 255
               ? calendarDayCount
               : dayNumber(CalendarDate{1, 1, static_cast<std::uint8_t>(date.year + 1)});
  if (date.day == 0)
    return dayNumber(CalendarDate{1, date.month, date.year});
  if (date.day < lastDayOfMonth(date.month, date.year))
    return dayNumber(CalendarDate{static_cast<std::uint8_t>(date.day + 1), date.month, date.year});
  if (date.month < 12)
    return dayNumber(CalendarDate{1, static_cast<std::uint8_t>(date.month + 1), date.year});
  return date.year == 255 ? calendarDayCount
                          : dayNumber(CalendarDate{1, 1, static_cast<std::uint8_t>(date.year + 1)});
}

bool readDateText(const char* text, std::size_t length, CalendarDate& date) {
  // Read the numbers and the month loosely, then require the exact text
  // formatDateText gives for that date: the ordinal ending, the blank and
  // the comma included.
  const char* p = text;
  const char* end = text + length;
  int day = 0;
  if (!readNumber(p, end, 2, day) || end - p < 3)
    return false;
  p += 3;  // "th " and the like
  int month = readMonthName(p, end);
  if (month == 0 || end - p < 2)
    return false;
  p += 2;  // ", "
  int year = 0;
  // The range must be checked before the date is built, since the eight-bit year would turn 2156
  // into 1900.
  if (!readNumber(p, end, 4, year) || year < 1900 || year > 2155)
    return false;
  CalendarDate found = calendarDateFromYmd(year, month, day);
  if (!isRealDate(found))
    return false;
  char expected[dateTextSize];
  formatDateText(found, expected);
  std::size_t n = std::strlen(expected);
  // Bytes after the date are allowed, but the date itself must match: "1th January, 2000" parses
  // as day 1 and fails here against "1st". `date` is set only on success.
  if (length < n || std::memcmp(text, expected, n) != 0)
    return false;
  date = found;
  return true;
}
