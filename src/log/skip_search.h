// The search that lets the scan pass over the log between yesterday's
// blocks without looking at each line.  Outside a block only a line with the
// date text can change anything, so the scan may jump to the next place
// where that text stands in the file, carriage returns aside (the reads drop
// them, so a text split by one is whole in a read).  A byte 26 is a
// character like any other, and the bytes 26 that end the text hold no date
// text after them.  A line too long for one read is no obstacle: its pieces
// hold the date text too, and the reads taken up again from a line start
// cut it as the plain path does.
#pragma once

#include <cstddef>

#include "log/byte_masks.h"
#include "log/scan_method.h"

struct SkipSearch {
  const char* needle;
  std::size_t length;  // at least 2
  NeedleProbes probes;
};

SkipSearch makeSkipSearch(const char* needle, std::size_t length);

// The first place in [from, limit) at which the scan must stop looking
// ahead, the needle with any carriage returns among its bytes: where it
// begins, or `from` if it begins before.  Returns
// `limit` when there is none.  data[limit .. limit + length) must be
// readable; a needle that may begin before data[0] or go on past those
// bytes counts as found.  The needle holds no carriage return.  Every method
// gives the same result; they differ in speed.  A method the processor
// lacks gives way to the fastest it has.
std::size_t findSkipStop(const char* data, std::size_t from, std::size_t limit,
                         const SkipSearch& search, ScanMethod method);
