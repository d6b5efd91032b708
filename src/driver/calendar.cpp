#include "driver/calendar.h"

#include <cstdio>
#include <ctime>

namespace {

const char* const monthNames[13] = {nullptr,   "January",  "February", "March",  "April",
                                    "May",     "June",     "July",     "August", "September",
                                    "October", "November", "December"};

const char* const dayOrdinals[32] = {
    nullptr, "1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",  "9th",  "10th",
    "11th",  "12th", "13th", "14th", "15th", "16th", "17th", "18th", "19th", "20th", "21st",
    "22nd",  "23rd", "24th", "25th", "26th", "27th", "28th", "29th", "30th", "31st"};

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
  return calendarDateFromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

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
