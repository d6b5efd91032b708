/*
 * Turns the words of a date argument into spans of day numbers, and day numbers back into ISO
 * text. An argument is checked for length and digits before the calendar is asked, then its first
 * day is widened by yearOf or monthOf where it names a year or a month. Day numbers count up from
 * 0, so weeks and days back are plain arithmetic.
 */
#include "report/report_dates.h"

#include <cstdio>

bool isEmpty(DaySpan span) { return span.first > span.last; }

int dayCount(DaySpan span) { return isEmpty(span) ? 0 : span.last - span.first + 1; }

bool holds(DaySpan span, int day) { return day >= span.first && day <= span.last; }

// The later start and the earlier end. Spans that do not meet come out upside down, which isEmpty
// takes as empty: 1 to 5 and 8 to 9 give 8 to 5.
DaySpan overlap(DaySpan a, DaySpan b) {
  return DaySpan{a.first > b.first ? a.first : b.first, a.last < b.last ? a.last : b.last};
}

namespace {

// Digits only, exactly `n` of them.
bool readDigits(const std::string& text, std::size_t at, std::size_t n, int& value) {
  if (at + n > text.size())
    return false;
  value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

bool dayOf(int year, int month, int day, int& number) {
  // A coarse check only: day 31 passes for every month, and a date such as 2026-02-29 is refused
  // below by its negative day number.
  if (year < 1900 || year > 2155 || month < 1 || month > 12 || day < 1 || day > 31)
    return false;
  number = dayNumber(calendarDateFromYmd(year, month, day));
  return number >= 0;
}

// "-30d": days before today.
bool readDaysBack(const std::string& text, int today, DaySpan& span) {
  // Three characters are the least: the sign, one digit and the 'd'.
  if (text.size() < 3 || text[0] != '-' || text.back() != 'd')
    return false;
  int back = 0;
  if (!readDigits(text, 1, text.size() - 2, back) || text.size() > 8)
    return false;
  int day = today - back;
  if (day < 0)
    return false;
  span = DaySpan{day, day};
  return true;
}

}  // namespace

bool readDateArgument(const std::string& text, int today, DaySpan& span) {
  if (text == "today") {
    span = DaySpan{today, today};
    return true;
  }
  if (text == "yesterday") {
    span = DaySpan{today - 1, today - 1};
    return today > 0;
  }
  if (readDaysBack(text, today, span))
    return true;
  int year = 0;
  int month = 0;
  int day = 0;
  int first = 0;
  if (text.size() == 4 && readDigits(text, 0, 4, year) && dayOf(year, 1, 1, first)) {
    span = yearOf(first);
    return true;
  }
  if (text.size() == 7 && readDigits(text, 0, 4, year) && text[4] == '-' &&
      readDigits(text, 5, 2, month) && dayOf(year, month, 1, first)) {
    span = monthOf(first);
    return true;
  }
  if (text.size() == 10 && readDigits(text, 0, 4, year) && text[4] == '-' &&
      readDigits(text, 5, 2, month) && text[7] == '-' && readDigits(text, 8, 2, day) &&
      dayOf(year, month, day, first)) {
    span = DaySpan{first, first};
    return true;
  }
  return false;
}

// Day 14 is 15th January 1900: 14 - (15 - 1) gives 0, and 0 + 31 - 1 gives 30.
DaySpan monthOf(int day) {
  CalendarDate date = dateOfDayNumber(day);
  int first = day - (date.day - 1);
  return DaySpan{first, first + lastDayOfMonth(date.month, date.year) - 1};
}

// Day 0, 1st January 1900, was a Monday.
DaySpan weekOf(int day) {
  // Day 10 is 3 days past Monday 7. Needs day >= 0: the remainder of a negative day would lead to
  // the Monday after it.
  int monday = day - day % 7;
  return DaySpan{monday, monday + 6};
}

DaySpan yearOf(int day) {
  CalendarDate date = dateOfDayNumber(day);
  int first = dayNumber(CalendarDate{1, 1, date.year});
  int last = dayNumber(CalendarDate{31, 12, date.year});
  return DaySpan{first, last};
}

std::string isoDay(int day) {
  char text[isoDateSize];
  formatIsoDate(dateOfDayNumber(day), text);
  return text;
}

std::string isoMonth(int day) { return isoDay(day).substr(0, 7); }

std::string isoYear(int day) { return isoDay(day).substr(0, 4); }

std::string isoWeek(int day) {
  int thursday = weekOf(day).first + 3;
  // Past the calendar's last day the Thursday lies early in 2156.
  if (thursday >= calendarDayCount)
    return "2156-W01";
  // For 3rd January 2027 the Thursday is 31st December 2026, 364 days after 1st January: 364 / 7 +
  // 1 is week 53.
  int week = (thursday - yearOf(thursday).first) / 7 + 1;
  char text[16];
  std::snprintf(text, sizeof text, "%s-W%02d", isoYear(thursday).c_str(), week);
  return text;
}
