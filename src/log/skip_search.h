// The search that lets the scan pass over the log between yesterday's
// blocks without looking at each line.  Outside a block only a line with the
// date text can change anything, so the scan may jump to the next place
// where that text stands raw in the file, as long as nothing in between can
// make a line differ from its raw bytes: a carriage return that is not part
// of a line end (dropping it could join a date text), a byte 26 (the end of
// the file), or a line long enough to be split into several reads.
#pragma once

#include <cstddef>

#include "log/scan_method.h"

// The older name of ScanMethod, which the scan tests' report still uses.
using SkipMethod = ScanMethod;

// Lines of this many bytes or more stop the search.  Any shorter line is one
// read, whatever its line end.
constexpr std::size_t skipLongLine = 250;

struct SkipSearch {
  const char* needle;
  std::size_t length;  // at least 2
  // Two positions in the needle whose bytes filter the vector search.
  std::size_t firstProbe;
  std::size_t secondProbe;
};

SkipSearch makeSkipSearch(const char* needle, std::size_t length);

// The first position i in [from, limit) at which the scan must stop looking
// ahead: data[i] is a byte 26; or a carriage return not followed by a line
// feed; or the needle starts at i; or i lies skipLongLine or more bytes into
// its line.  Returns `limit` when there is none.  `lineStart` is where the
// line holding `from` begins; it is moved on past each line feed taken.
// data[limit .. limit + length) must be readable.  Every method gives the
// same result; they differ in speed.  A method the processor lacks gives
// way to the fastest it has.
std::size_t findSkipStop(const char* data, std::size_t from, std::size_t limit,
                         std::size_t& lineStart, const SkipSearch& search, ScanMethod method);
