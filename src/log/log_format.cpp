/*
 * Cuts a range out of a line as a C string.
 */
#include "log/log_format.h"

#include <cstring>

void copyRange(const char* source, char* destination, std::size_t size, std::size_t start,
               std::size_t end) {
  std::size_t n = end > start ? end - start : 0;
  // size must be at least 1: at 0, size - 1 wraps round and nothing is cut.
  if (n > size - 1)
    n = size - 1;
  std::memcpy(destination, source + start, n);
  destination[n] = '\0';
}
