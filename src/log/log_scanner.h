// The scan of a BBBS log for yesterday's session blocks.
#pragma once

#include "log/day_statistics.h"
#include "log/skip_search.h"

enum class ScanStatus { ok, readError };

// Reads the open log `fd` from its current position to its end and fills
// `stats` (all but busyPercent) from the session blocks headed by `dateText`
// (as made by formatDateText).  `stats` must start zeroed.  Returns readError
// when the file cannot be read to its end; `stats` then holds a partial count
// that must not be used.  The caller closes `fd`.
ScanStatus scanLog(int fd, const char* dateText, DayStatistics& stats);

// Chooses how the scan searches between blocks (the fastest the processor
// runs, unless told otherwise).  Every method gives identical results, and
// tests check that they do.
void useSkipMethod(SkipMethod method);
