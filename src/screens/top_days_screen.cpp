#include "screens/top_days_screen.h"

#include "screens/screen_file.h"

namespace {

// Dates are shown as DD.MM.YY, the year in two digits whatever the century:
// the year byte counts from 1900, so 2026 is 126 and printed whole would
// push every line of the list out of its columns.
int shortYear(CalendarDate date) { return date.year % 100; }

}  // namespace

ReplaceStatus writeTopDaysScreen(const char* path, std::int16_t nodeNumber,
                                 const TopDaysFile& topDays, FileError& error) {
  static ScreenFile screen;  // large; kept off the stack
  ReplaceStatus status = openScreenFile(screen, path);
  error = screen.replacement.error;
  if (status != ReplaceStatus::ok)
    return status;
  writeScreenHeading(screen, nodeNumber);
  const CalendarDate& first = topDays.firstDate;
  screenPrintf(screen, topDaysTitleFormat, first.day, first.month, shortYear(first));
  // Place numbers are positions, not a count of the lines written.
  for (int i = 0; i < topDaysCount; ++i) {
    if (topDays.minutes[i] == 0)
      continue;
    const CalendarDate& date = topDays.dates[i];
    screenPrintf(screen, topDaysRowFormat, i + 1, date.day, date.month, shortYear(date),
                 topDays.minutes[i], topDays.busyPercent[i]);
  }
  status = writeScreenTrailer(screen);
  error = screen.replacement.error;
  return status;
}
