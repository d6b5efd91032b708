// The scan of a whole log for every figure of every day at once, as
// kelbro-report needs it.
#pragma once

#include "log/all_days_scanner.h"
#include "log/figure_blocks.h"
#include "log/scan_method.h"

// Reads the open log `fd` from its current position to its end and fills
// `figures` with every day that has a block, in calendar order.
// `progress` may be null.  Returns readError when the file cannot be read
// to its end; `figures` then must not be used.  `method` says how the scan
// finds the line ends; the first form takes the fastest the processor runs.
ScanStatus scanDayFigures(int fd, const FigureOptions& options, const ScanProgress* progress,
                          LogFigures& figures);
ScanStatus scanDayFigures(int fd, const FigureOptions& options, const ScanProgress* progress,
                          ScanMethod method, LogFigures& figures);

// The same by taking every read one by one as the daily scan reads it: the
// reference the others are tested against.
ScanStatus scanDayFiguresByReads(int fd, const FigureOptions& options, LogFigures& figures);
