// The scan of a whole log for every figure of every day at once, as
// kelbro-report needs it.
#pragma once

#include "log/all_days_scanner.h"
#include "log/figure_blocks.h"

// How the scan takes the log: every read one by one as the daily scan
// reads it (the reference the others are tested against), or the lines
// straight from the read buffer wherever that gives the same reads.
enum class FigureMethod { exactReads, bufferLines };

constexpr FigureMethod allFigureMethods[] = {FigureMethod::exactReads, FigureMethod::bufferLines};

// Reads the open log `fd` from its current position to its end and fills
// `figures` with every day that has a block, in calendar order.
// `progress` may be null.  Returns readError when the file cannot be read
// to its end; `figures` then must not be used.
// The first form takes the fastest way.
ScanStatus scanDayFigures(int fd, const FigureOptions& options, const ScanProgress* progress,
                          LogFigures& figures);
ScanStatus scanDayFigures(int fd, const FigureOptions& options, const ScanProgress* progress,
                          FigureMethod method, LogFigures& figures);
