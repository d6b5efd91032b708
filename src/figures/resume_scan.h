// The scan of every day's figures resumed where an earlier run of it left
// off, for a store that keeps each day's figures between runs and reads
// only the bytes a log gained since.
//
// A run scans a log from `begin` (0, or a place an earlier run returned as
// resumeAt) to its end, joined onto what the bytes before said of each day
// it touches, exactly as one scan of the whole log would.  It hands back
// where the next run may begin again: the start of the last line of dashes
// in what it read where a part may begin (part_starts.h), since a line of
// dashes closes every block; and, for the days the bytes from there touch,
// their state just before it (the snapshot), which the next run's `before`
// gives back for them.  Bytes after that place may still change (a line
// being written, a day still open), and the next run reads them again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "figures/all_days_figures_scanner.h"
#include "figures/day_state.h"
#include "figures/parts_scan.h"

struct ResumedScan {
  // Every day the bytes from `begin` have a block for, joined onto its
  // state before, as it stands at the end of the log.
  DayStates days;
  // The start of the last complete line of dashes in [begin, end) where a
  // part may begin; `begin` when there is none.
  unsigned long long resumeAt = 0;
  // The days the bytes from resumeAt have a block for, as they stood just
  // before resumeAt (hasBlock false for a day none before had).
  DayStates atResume;
  // The size scanned: the file's size when the scan began.
  unsigned long long end = 0;
  // The log ended in bytes 26, which end the text (dos_text_reader.h).
  bool stopped = false;
};

// The state of `day` before `begin`: fills `state`, its callers numbered in
// `names`, and returns true; or returns false when no byte before `begin`
// has a block for the day.  Called once for each day the bytes from
// `begin` have a block for, after they are scanned; never when `begin` is
// 0 (a log's first byte continues no other log: sources are joined by
// their owner, day by day).
using DayBefore = std::function<bool(int day, DayState& state, std::vector<std::string>& names)>;

// Scans the open log `fd` (a regular file) from `begin` to its end as
// described above, shared among threads as the scan in parts shares a log
// (parts_scan.h); bytes too few to be cut into parts are scanned on the
// calling thread, and `progress` is then told only the end.  Returns
// readError when the log cannot be read to the end it had, or `begin` lies
// beyond it or `before` gives a state whose numbers its names do not cover
// (errno EINVAL); `out` then must not be used.  `progress` may be null,
// and is told file offsets.  A log cut or replaced while it is read is
// told apart only by the caller, as after a whole scan (input_change.h).
// The second form takes the method and the plan, for the tests.
ScanStatus resumeDayFigures(int fd, unsigned long long begin, const FigureOptions& options,
                            const ScanProgress* progress, const DayBefore& before,
                            ResumedScan& out);
ScanStatus resumeDayFiguresInParts(int fd, unsigned long long begin, const FigureOptions& options,
                                   const ScanProgress* progress, ScanMethod method,
                                   const PartsPlan& plan, const DayBefore& before,
                                   ResumedScan& out);
