/*
 * Keeps a history's list of the days with the most online minutes, highest first, and enters a day
 * into it. updateTopDays reads the file, enters yesterday and writes the record back, unless the
 * read failed or the day is already the last one entered.
 */
#include "history/top_days.h"

namespace {

void moveEntry(TopDaysFile& topDays, int from, int to) {
  topDays.minutes[to] = topDays.minutes[from];
  topDays.busyPercent[to] = topDays.busyPercent[from];
  topDays.dates[to] = topDays.dates[from];
}

// lastRunDate stays zero, so updateTopDays does not take the new history for one already
// generated.
TopDaysFile newHistory(CalendarDate yesterday) {
  TopDaysFile topDays{};
  topDays.firstDate = yesterday;
  return topDays;
}

}  // namespace

void enterDay(TopDaysFile& topDays, CalendarDate yesterday, std::int16_t onlineMinutes,
              std::int16_t busyPercent) {
  for (int i = 0; i < topDaysCount; ++i) {
    // The date comes first: a day run again (the clock set back) must not
    // take a second place above its own entry.
    if (sameDate(topDays.dates[i], yesterday))
      break;
    // Strictly fewer: on equal minutes the older day keeps its place.
    if (topDays.minutes[i] < onlineMinutes) {
      // Moving from the bottom up keeps entries from being overwritten before they are copied; the
      // last one drops out.
      for (int j = topDaysCount - 2; j >= i; --j)
        moveEntry(topDays, j, j + 1);
      topDays.minutes[i] = onlineMinutes;
      topDays.busyPercent[i] = busyPercent;
      topDays.dates[i] = yesterday;
      break;
    }
  }
  // Set even when the day earned no place, so the night does not count as missed.
  topDays.lastRunDate = yesterday;
}

bool updateFailed(const TopDaysUpdate& update) {
  return update.read == HistoryRead::damaged || update.read == HistoryRead::failed ||
         update.written != ReplaceStatus::ok;
}

TopDaysUpdate updateTopDays(const char* path, CalendarDate yesterday, const DayStatistics& stats,
                            TopDaysFile& topDays) {
  TopDaysUpdate update{};
  update.read = readTopDays(path, topDays, update.error);
  update.written = ReplaceStatus::ok;
  if (update.read == HistoryRead::damaged || update.read == HistoryRead::failed)
    return update;
  // Kept before enterDay overwrites it; the clock and missed-night warnings need the old date.
  update.lastRunDate = topDays.lastRunDate;
  if (update.read == HistoryRead::absent)
    topDays = newHistory(yesterday);
  if (sameDate(topDays.lastRunDate, yesterday)) {
    update.alreadyGenerated = true;
    return update;
  }
  enterDay(topDays, yesterday, stats.onlineMinutes, stats.busyPercent);
  update.written = writeTopDays(path, topDays, update.error);
  return update;
}
