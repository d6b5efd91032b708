/*
 * Makes logs for the tests, from single lines or through the log generator, and lists the days a
 * log names by reading back the date texts that textOf writes.
 */
#include "support/differential_logs.h"

#include "log/date_text.h"
#include "log/log_format.h"
#include "loggen/log_generator.h"

std::string textOf(int day) {
  char text[dateTextSize];
  formatDateText(dateOfDayNumber(day), text);
  return text;
}

int dayOf(const std::string& text) {
  CalendarDate date;
  return readDateText(text.data(), text.size(), date) ? dayNumber(date) : -1;
}

std::set<int> datesInLog(const std::string& bytes) {
  std::set<int> days;
  std::string line;
  // The added line feed ends a last line that has none. After a complete last line it only makes
  // an empty one, which the length test drops.
  for (char c : bytes + "\n") {
    if (c == '\r')
      continue;
    if (c != '\n') {
      line += c;
      continue;
    }
    if (line.size() > eventColumn) {
      int day = dayOf(line.substr(eventColumn));
      if (day >= 0)
        days.insert(day);
    }
    line.clear();
  }
  return days;
}

const std::string connectLine = "10:00 CONNECT 2400\r\n";
const std::string separatorLine = "10:59 ----------------\r\n";

std::string dateLine(const char* date) { return "10:00 " + std::string(date) + "\r\n"; }

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

std::string generatedLog(std::uint64_t seed, std::uint64_t bytes) {
  LogGeneratorOptions options;
  options.seed = seed;
  options.targetBytes = bytes;
  options.lastDay = calendarDateFromYmd(2026, 12, 19);
  // Odd seeds give sessions on the last day, even seeds none, so neighbouring seeds cover both
  // cases.
  options.sessionsOnLastDay = seed % 2 == 1;
  return generateLog(options);
}
