// The scan of a BBBS log for yesterday's session blocks.
#pragma once

#include "log/day_statistics.h"

enum class ScanStatus { ok, readError };

// Reads the open log `fd` from its current position to its end and fills
// `stats` (all but busyPercent) from the session blocks headed by `dateText`
// (as made by formatDateText).  `stats` must start zeroed.  Returns readError
// when the file cannot be read to its end; `stats` then holds a partial count
// that must not be used.  The caller closes `fd`.
ScanStatus scanLog(int fd, const char* dateText, DayStatistics& stats);

// Chooses between the vector searches and the plain, portable ones; both give
// identical results, and tests check that they do.
void useVectorSearch(bool enabled);
