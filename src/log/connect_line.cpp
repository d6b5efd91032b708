#include "log/connect_line.h"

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
// names none of them.  Most of them are the multiples of 2400 up to 33600,
// at their multiple plus two.
int tableIndex(const char* digits, std::size_t n) {
  if (n == 0 || n > 6 || (n > 1 && digits[0] == '0'))
    return -1;
  std::int32_t value = static_cast<std::int32_t>(valueOf(digits, n));
  int index = -1;
  if (value % 2400 == 0 && value >= 2400 && value <= 33600)
    index = value / 2400 + 2;
  else if (value <= 1200)
    index = value == 0 ? 0 : value == 300 ? 1 : value == 1200 ? 2 : -1;
  else
    index = value == 38400 ? 17 : value == 57600 ? 18 : value == 115200 ? 19 : -1;
  return index >= 0 && ConnectSpeedTable[index] == value ? index : -1;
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
// The line is looked over eight bytes a word for the bytes "C": a word
// holds one where the word xor eight "C"s has a zero byte, which the usual
// borrow test marks (and a few bytes after it, which the compare drops).
// The one at the event column, where a login's line always has it, is
// read first.
namespace {

struct SpeedReader {
  const char* text;
  const char* end;
  ConnectLine line;

  // Takes the "CONNECT " at p and its digits; returns where they end.
  const char* take(const char* p) {
    const char* digits = p + connectBlankLength;
    std::size_t n = digitsAt(digits, end);
    int index = tableIndex(digits, n);
    if (index >= 0)
      line.tableSpeeds |= std::uint32_t{1} << index;
    if (digits == text + eventColumn + connectBlankLength && n > 0 && n <= longestSpeed) {
      line.hasSpeed = true;
      line.speed = valueOf(digits, n);
    }
    return digits + n;
  }

  // Every "CONNECT " that begins in [from, to).  A word that ends beyond
  // the line holds no place where a whole "CONNECT " begins, so the words
  // read stay inside the line.
  void search(const char* from, const char* to) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const std::uint64_t cs = ones * static_cast<unsigned char>(connectBlank[0]);
    const char* next = from;  // no "CONNECT " begins before this
    for (const char* at = from; at < to && end - at >= 8; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, at, 8);
      std::uint64_t x = word ^ cs;
      for (std::uint64_t marks = (x - ones) & ~x & highs; marks != 0; marks &= marks - 1) {
        const char* p = at + static_cast<std::size_t>(__builtin_ctzll(marks)) / 8;
        if (p >= next && p < to && p + connectBlankLength <= end && connectBlankAt(p))
          next = take(p);
      }
    }
  }
};

}  // namespace

ConnectLine readConnectLine(const char* text, std::size_t length) {
  SpeedReader reader{text, text + length, ConnectLine{0, false, 0}};
  const char* column = text + eventColumn;
  if (length < eventColumn + connectBlankLength || !connectBlankAt(column)) {
    reader.search(text, text + length);
    return reader.line;
  }
  // None begins before the event column: it would overlap the one there,
  // and no end of "CONNECT " is also its beginning.
  reader.search(reader.take(column), text + length);
  return reader.line;
}
