// The scan of every day's figures with the log shared among threads: cut
// into parts at lines of dashes (part_starts.h), each part scanned by
// itself, read at its offsets so that the system's copies run side by side
// too, and the parts put together in order (figure_parts.h), which gives
// exactly what one scan of the whole log gives.
#pragma once

#include <vector>

#include "figures/all_days_figures_scanner.h"

// How the log is shared: a part begins at the first line of dashes at or
// after each multiple of `partBytes` (up to the next one); `threads` scan
// the parts, each taking the next one left.
struct PartsPlan {
  unsigned threads;
  unsigned long long partBytes;
};

// As many parts as threads (scan_threads.h), but none smaller than a few
// MiB: a small log is one part.
PartsPlan partsPlanFor(unsigned long long logSize);

// Scans the open log `fd` from its start to its end as scanDayFigures does;
// a log that is no regular file is read as one part.  A failed read leaves
// errno as it set it.  The first form takes the programs' method
// (scan_method.h) and the plan for the log's size.
ScanStatus scanDayFigures(int fd, const FigureOptions& options, const ScanProgress* progress,
                          LogFigures& figures);
ScanStatus scanDayFiguresInParts(int fd, const FigureOptions& options, const ScanProgress* progress,
                                 ScanMethod method, const PartsPlan& plan, LogFigures& figures);

// The end of a last part that reads to the end the file has when it is read.
constexpr unsigned long long wholeLog = ~0ull;

// The parts of `stretch` (its begin 0 or a line of dashes, its end a line
// start or the file's size): a part begins at the first line of dashes in
// each further `partBytes`; the last ends at `lastEnd`.  Sets `failed` when
// a read fails.
std::vector<LogPart> cutIntoParts(int fd, const LogPart& stretch, unsigned long long partBytes,
                                  unsigned long long lastEnd, bool& failed);

// Scans each of `ranges` by itself, `threads` at a time, into `parts` in
// their order, to be joined (figure_parts.h).  `progress` is told the first
// range's begin plus the bytes read.
ScanStatus scanFigureParts(int fd, const std::vector<LogPart>& ranges, const FigureOptions& options,
                           const ScanProgress* progress, ScanMethod method, unsigned threads,
                           std::vector<FigurePart>& parts);
