/*
 * Turns figures, dates and names into text of bounded width, so that the bulletins' columns stay
 * in line. fittedNumber pads what shortNumber has shortened, and screenName cuts a name after
 * shownName has made it fit for the screen.
 */
#include "report/bulletin_text.h"

#include <cstdio>

#include "core/calendar.h"
#include "report/number_text.h"
#include "report/report_text.h"

std::string shortNumber(std::int64_t value, int width) {
  static const char suffixes[] = "kMGTPE";
  std::string text = groupedNumber(value);
  for (int i = 0; text.size() > static_cast<std::size_t>(width) && suffixes[i] != '\0'; ++i) {
    // The division drops the remainder and never rounds up: 99999 in 5 columns becomes "99k".
    // 1234567 in 8 columns is "1,234,567", one too wide, then "1234k".
    value /= 1000;
    text = groupedNumber(value) + suffixes[i];
  }
  return text;
}

std::string fittedNumber(std::int64_t value, int width) {
  std::string text = shortNumber(value, width);
  if (text.size() < static_cast<std::size_t>(width))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string shortDate(int day) {
  CalendarDate date = dateOfDayNumber(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%02d", date.day, date.month, date.year % 100);
  return text;
}

std::string screenName(const std::string& fromLog, std::size_t width) {
  std::string shown = shownName(fromLog, TextForm::codePage437Screen);
  // A width of 0 is left uncut, because width - 1 would wrap around.
  if (shown.size() > width && width > 0) {
    shown.resize(width - 1);
    shown += cutNameMark;
  }
  return shown;
}

std::string padded(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

std::string dottedLabel(const std::string& text) {
  constexpr std::size_t labelWidth = 25;
  std::string label = " " + text;
  if (label.size() < labelWidth)
    label.append(labelWidth - label.size(), '.');
  return label;
}
