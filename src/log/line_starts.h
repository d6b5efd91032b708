// Where lines begin in raw log bytes, for the scans that look at the file's
// bytes ahead of the reads.  Positions are indices into `data`; nothing
// before `floor` is looked at, and `floor` counts as a line start.
#pragma once

#include <cstddef>

// The start of the line holding data[index]: the byte after the last line
// feed in [floor, index), or `floor` when there is none; `index` itself
// when it is not beyond `floor`.
std::size_t lineStartBefore(const char* data, std::size_t index, std::size_t floor);

// The start of the line `count` lines before the one holding data[index],
// or `floor` when fewer lines begin after it.
std::size_t linesBack(const char* data, std::size_t index, std::size_t floor, int count);

// The length of the read that takes the whole raw line [start, lineFeed]:
// its last character is the line end, the line feed or, of a CR LF line
// end, the carriage return, which a read drops.
std::size_t rawReadLength(const char* data, std::size_t start, std::size_t lineFeed);

// Where a scan's walk over the raw bytes of its buffer stopped, and why:
// always at a line start, from which the scan goes on by exact reads or by
// refilling the buffer.
struct WalkEnd {
  std::size_t lineStart;
  bool trouble;           // the line at lineStart needs exact reads ...
  std::size_t troubleAt;  // ... at least up to this byte
};
