// The scan of a whole log for every figure of every day at once, as
// kelbro-report needs it.
#pragma once

#include "figures/figure_blocks.h"
#include "log/all_days_scanner.h"
#include "log/scan_method.h"

// A stretch of the log from file offset `begin` (0, or the start of a line
// of dashes) up to `end` (a line start, or ~0 for the end of the file).
struct LogPart {
  unsigned long long begin;
  unsigned long long end;
};

// Reads the open log `fd` from its current position to its end and fills
// `figures` with every day that has a block, in calendar order.
// `progress` may be null.  Returns readError when the file cannot be read
// to its end; `figures` then must not be used.  `method` says how the scan
// finds the line ends.  In one thread: parts_scan.h has the scan that
// shares the log among several.
ScanStatus scanDayFigures(int fd, const FigureOptions& options, const ScanProgress* progress,
                          ScanMethod method, LogFigures& figures);

// The same by taking every read one by one as the daily scan reads it: the
// reference the others are tested against.
ScanStatus scanDayFiguresByReads(int fd, const FigureOptions& options, LogFigures& figures);

// The scan of one part of the log `fd`, a regular file, read at its
// offsets, so that several may run at once on the same descriptor, each
// with a scanner of its own: the figures of its days as figure_parts.h puts
// them together.  A scanner keeps its buffer from one part to the next.
struct FigurePartScanner;
FigurePartScanner* newFigurePartScanner();
void deleteFigurePartScanner(FigurePartScanner* scanner);
ScanStatus scanFigurePart(FigurePartScanner& scanner, int fd, const LogPart& range,
                          const FigureOptions& options, const ScanProgress* progress,
                          ScanMethod method, FigurePart& part);
