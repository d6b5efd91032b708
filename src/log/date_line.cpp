#include "log/date_line.h"

#include <cstring>

#include "log/log_format.h"
#include "log/mask_bits.h"

namespace {

// Whether the n bytes at a and at b are the same, compared a word at a
// time: a date text is longer than one.
bool sameBytes(const char* a, const char* b, std::size_t n) {
  constexpr std::size_t w = sizeof(std::uint64_t);
  if (n < w)
    return std::memcmp(a, b, n) == 0;
  for (std::size_t i = 0; i + w < n; i += w) {
    if (wordAt(a + i) != wordAt(b + i))
      return false;
  }
  return wordAt(a + n - w) == wordAt(b + n - w);
}

}  // namespace

void forgetDateLines(DateLineCache& cache) {
  cache.length = 0;
  cache.day = -1;
}

int dayOfDateLine(DateLineCache& cache, const char* text, std::size_t length) {
  const char* date = text + eventColumn;
  std::size_t rest = length - eventColumn;
  if (cache.length > 0 && rest >= cache.length && sameBytes(date, cache.text, cache.length))
    return cache.day;
  CalendarDate found;
  if (!readDateText(date, rest, found))
    return -1;
  formatDateText(found, cache.text);
  cache.length = std::strlen(cache.text);
  cache.day = dayNumber(found);
  return cache.day;
}
