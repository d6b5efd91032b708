// The scan of a whole log for the session blocks of every day at once.
#pragma once

#include "log/day_blocks.h"
#include "log/log_scanner.h"
#include "log/scan_method.h"

// Told after each read from the file how far it has been read, as a file
// offset.
struct ScanProgress {
  void (*report)(void* context, unsigned long long offset);
  void* context;
};

// Reads the open log `fd` from its current position to its end, one read at
// a time as the daily scan takes them, and fills `blocks` (emptied first)
// with every day's minutes.  `progress` may be null.  Returns readError when
// the file cannot be read to its end; `blocks` then must not be used.
// `method` says how it finds the line ends; the first form takes the
// fastest the processor runs.
ScanStatus scanAllDays(int fd, DayBlocks& blocks, const ScanProgress* progress);
ScanStatus scanAllDays(int fd, DayBlocks& blocks, const ScanProgress* progress, ScanMethod method);
