#include "log/connect_line.h"

#include <algorithm>
#include <cstring>

#include "log/day_statistics.h"
#include "log/log_format.h"

namespace {

constexpr char connectBlank[] = "CONNECT ";
constexpr std::size_t connectBlankLength = sizeof connectBlank - 1;
// More digits than this are no speed a modem gives.
constexpr std::size_t longestSpeed = 9;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitsAt(const char* p, const char* end) {
  std::size_t n = 0;
  while (p + n < end && isDigit(p[n]))
    ++n;
  return n;
}

std::uint32_t valueOf(const char* digits, std::size_t n) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < n; ++i)
    value = value * 10 + static_cast<std::uint32_t>(digits[i] - '0');
  return value;
}

// The table's speeds are written without leading zeros, so "00" or "09600"
// names none of them.  The table is ascending.
int tableIndex(const char* digits, std::size_t n) {
  if (n == 0 || n > 6 || (n > 1 && digits[0] == '0'))
    return -1;
  std::int32_t value = static_cast<std::int32_t>(valueOf(digits, n));
  const std::int32_t* end = ConnectSpeedTable + connectSpeedCount;
  const std::int32_t* at = std::lower_bound(ConnectSpeedTable, end, value);
  return at != end && *at == value ? static_cast<int>(at - ConnectSpeedTable) : -1;
}

// "CONNECT " at p, compared as one eight-byte word: a line is short, and
// the library's search and compare would each be a call.
bool connectBlankAt(const char* p) {
  static_assert(connectBlankLength == 8);
  std::uint64_t word;
  std::uint64_t wanted;
  std::memcpy(&word, p, 8);
  std::memcpy(&wanted, connectBlank, 8);
  return word == wanted;
}

}  // namespace

// A table speed's text can only stand right after a "CONNECT ", and it is
// followed by no further digit exactly when it is the whole run of digits
// there; so one look at each "CONNECT " and its digits finds every speed.
ConnectLine readConnectLine(const char* text, std::size_t length) {
  ConnectLine line{0, false, 0};
  const char* end = text + length;
  for (const char* p = text; p + connectBlankLength <= end;) {
    if (*p != connectBlank[0] || !connectBlankAt(p)) {
      ++p;
      continue;
    }
    const char* digits = p + connectBlankLength;
    std::size_t n = digitsAt(digits, end);
    int index = tableIndex(digits, n);
    if (index >= 0)
      line.tableSpeeds |= std::uint32_t{1} << index;
    if (digits == text + eventColumn + connectBlankLength && n > 0 && n <= longestSpeed) {
      line.hasSpeed = true;
      line.speed = valueOf(digits, n);
    }
    p = digits + n;
  }
  return line;
}
