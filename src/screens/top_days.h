// The node's history of its ten busiest days, kept in a 76-byte file in the
// current directory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/calendar.h"
#include "driver/configuration.h"
#include "log/day_statistics.h"

constexpr int topDaysCount = 10;
constexpr std::size_t topDaysFileSize = 76;

struct TopDaysFile {
  CalendarDate firstDate;
  CalendarDate lastRunDate;
  std::int16_t minutes[topDaysCount];
  std::int16_t busyPercent[topDaysCount];
  CalendarDate dates[topDaysCount];
};

enum class HistoryStatus {
  updated,           // yesterday dealt with and the file rewritten
  alreadyGenerated,  // the file already held yesterday; left untouched
  cannotCreate,      // the file could not be opened for writing
  writeFailed,       // writing or putting it in place failed; old file kept
  damaged,           // the file is shorter than a record; left as it is
  readFailed,        // the file exists but could not be read
};

// "TOPDAY%02d.KEL" with the node number.
void topDaysFileName(std::int16_t nodeNumber, char (&name)[32]);

void encodeTopDays(const TopDaysFile& topDays, unsigned char (&bytes)[topDaysFileSize]);
TopDaysFile decodeTopDays(const unsigned char (&bytes)[topDaysFileSize]);

// Enters `yesterday` into `topDays` if it ranks among the ten busiest days,
// and sets lastRunDate.  The file's rules without the file.
void enterDay(TopDaysFile& topDays, CalendarDate yesterday, std::int16_t onlineMinutes,
              std::int16_t busyPercent);

// Reads the node's history into `topDays`; `exists` is false, and the
// result `updated`, when the node has none yet.  Otherwise damaged or
// readFailed, as for updateTopDays.
HistoryStatus readTopDays(const Configuration& config, TopDaysFile& topDays, bool& exists);

// Replaces the node's history whole with `topDays`: updated, cannotCreate or
// writeFailed.
HistoryStatus writeTopDays(const Configuration& config, const TopDaysFile& topDays);

// Reads the node's history (or starts one), enters yesterday at most once,
// writes the file back unless yesterday was dealt with before, and leaves
// the record as it now stands in `topDays`.
HistoryStatus updateTopDays(const Configuration& config, CalendarDate yesterday,
                            const DayStatistics& stats, TopDaysFile& topDays);
