/*
 * Looks backwards through raw log bytes for line feeds to find where lines begin, and sizes the
 * read that takes one raw line.
 */
#include "log/line_starts.h"

#include "platform/byte_search.h"

std::size_t lineStartBefore(const char* data, std::size_t index, std::size_t floor) {
  if (index <= floor)
    return index;
  const char* lineFeed = findLastByte(data + floor, '\n', index - floor);
  return lineFeed != nullptr ? static_cast<std::size_t>(lineFeed - data) + 1 : floor;
}

std::size_t linesBack(const char* data, std::size_t index, std::size_t floor, int count) {
  std::size_t at = lineStartBefore(data, index, floor);
  // at - 1 is the line feed ending the previous line, so searching before it finds that line's
  // start.
  for (int lines = 0; lines < count && at > floor; ++lines)
    at = lineStartBefore(data, at - 1, floor);
  return at;
}

std::size_t rawReadLength(const char* data, std::size_t start, std::size_t lineFeed) {
  std::size_t length = lineFeed + 1 - start;
  if (length > 1 && data[lineFeed - 1] == '\r')
    --length;
  return length;
}
