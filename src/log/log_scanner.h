// The scan of a BBBS log for yesterday's session blocks.
#pragma once

#include "log/day_statistics.h"
#include "log/scan_method.h"

enum class ScanStatus { ok, readError };

// Reads the open log `fd` from its current position to its end and fills
// `stats` (all but busyPercent) from the session blocks headed by `dateText`
// (as made by formatDateText).  `stats` must start zeroed.  Returns readError
// when the file cannot be read to its end; `stats` then holds a partial count
// that must not be used.  The caller closes `fd`.
// `method` says how it searches between blocks; the first form takes the
// fastest the processor runs.
ScanStatus scanLog(int fd, const char* dateText, DayStatistics& stats);
ScanStatus scanLog(int fd, const char* dateText, DayStatistics& stats, ScanMethod method);
