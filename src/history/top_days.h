// The daily update of a node's history: yesterday entered at most once,
// among the ten busiest days.
#pragma once

#include <cstdint>

#include "history/history_file.h"
#include "log/day_statistics.h"

// Enters `yesterday` into `topDays` if it ranks among the ten busiest days,
// and sets lastRunDate.  The file's rules without the file.
void enterDay(TopDaysFile& topDays, CalendarDate yesterday, std::int16_t onlineMinutes,
              std::int16_t busyPercent);

// What one update found and did.
struct TopDaysUpdate {
  HistoryRead read;          // absent: a new history was started
  CalendarDate lastRunDate;  // as the file held it, before this update
  bool alreadyGenerated;     // the file already held yesterday; left untouched
  ReplaceStatus written;     // ok when nothing needed writing
  FileError error;           // what failed, for a failed read or write
};

// Whether the update stopped the run: the file could be read neither as a
// history nor as none, or could not be replaced.
bool updateFailed(const TopDaysUpdate& update);

// Reads the history at `path` (or starts one), enters yesterday at most
// once, writes the file back unless yesterday was dealt with before, and
// leaves the record as it now stands in `topDays`.
TopDaysUpdate updateTopDays(const char* path, CalendarDate yesterday, const DayStatistics& stats,
                            TopDaysFile& topDays);
