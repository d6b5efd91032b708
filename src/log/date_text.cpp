#include "log/date_text.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const monthNames[13] = {nullptr,   "January",  "February", "March",  "April",
                                    "May",     "June",     "July",     "August", "September",
                                    "October", "November", "December"};

const char* const dayOrdinals[32] = {
    nullptr, "1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",  "9th",  "10th",
    "11th",  "12th", "13th", "14th", "15th", "16th", "17th", "18th", "19th", "20th", "21st",
    "22nd",  "23rd", "24th", "25th", "26th", "27th", "28th", "29th", "30th", "31st"};

// Reads one or two digits; false when there are none.
bool readNumber(const char*& p, const char* end, int maxDigits, int& value) {
  value = 0;
  int digits = 0;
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
    if (static_cast<std::size_t>(end - p) >= n && std::memcmp(p, monthNames[month], n) == 0) {
      p += n;
      return month;
    }
  }
  return 0;
}

// Appends `piece` at p; returns the end.
char* append(char* p, const char* piece) {
  std::size_t n = std::strlen(piece);
  std::memcpy(p, piece, n);
  return p + n;
}

}  // namespace

void formatDateText(CalendarDate date, char (&text)[dateTextSize]) {
  int year = 1900 + date.year;
  bool validDay = date.day >= 1 && date.day <= 31;
  bool validMonth = date.month >= 1 && date.month <= 12;
  if (validDay && validMonth) {
    // Put together by hand, as "%s %s, %d" would: a scan of every day
    // writes one for each day it meets.  The year has four digits.
    char* p = append(text, dayOrdinals[date.day]);
    *p++ = ' ';
    p = append(p, monthNames[date.month]);
    *p++ = ',';
    *p++ = ' ';
    for (int divisor = 1000; divisor > 0; divisor /= 10)
      *p++ = static_cast<char>('0' + year / divisor % 10);
    *p = '\0';
    return;
  }
  // Only a broken clock gets here; the text then matches no log line.
  std::snprintf(text, sizeof text, "%u?? %u??, %d", date.day, date.month, year);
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
  if (!readNumber(p, end, 4, year) || year < 1900 || year > 2155)
    return false;
  CalendarDate found = calendarDateFromYmd(year, month, day);
  if (!isRealDate(found))
    return false;
  char expected[dateTextSize];
  formatDateText(found, expected);
  std::size_t n = std::strlen(expected);
  if (length < n || std::memcmp(text, expected, n) != 0)
    return false;
  date = found;
  return true;
}
