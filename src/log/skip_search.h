// The search that lets the scan pass over the log between yesterday's
// blocks without looking at each line.  Outside a block only a line with the
// date text can change anything, so the scan may jump to the next place
// where that text stands raw in the file, as long as nothing in between can
// make a read differ from the raw bytes in a way that could hide it: a
// carriage return that is not part of a line end (dropping it could join a
// date text) or a byte 26 (the end of the file).  A line too long for one
// read is no obstacle: its pieces hold the date text raw too, and the reads
// taken up again from a line start cut it as the plain path does.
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

// The first position i in [from, limit) at which the scan must stop looking
// ahead: data[i] is a byte 26; or a carriage return not followed by a line
// feed; or the needle starts at i.  Returns `limit` when there is none.
// data[limit .. limit + length) must be readable.  Every method gives the
// same result; they differ in speed.  A method the processor lacks gives
// way to the fastest it has.
std::size_t findSkipStop(const char* data, std::size_t from, std::size_t limit,
                         const SkipSearch& search, ScanMethod method);
