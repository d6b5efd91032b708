// The masks both scans take from the log's raw bytes, 64 bytes at a time,
// bit k for byte k: once a byte at a time, the reference the tests hold the
// others to, and once over the vectors of byte_vectors.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "log/byte_vectors.h"
#include "log/log_format.h"

constexpr std::size_t maskBytes = 64;

// The carriage returns that are not followed by a line feed; `after` is the
// byte after the 64.
inline std::uint64_t strayReturns(std::uint64_t returns, std::uint64_t lineFeeds, char after) {
  std::uint64_t followedByLineFeed = lineFeeds >> 1 | std::uint64_t{after == '\n'} << 63;
  return returns & ~followedByLineFeed;
}

// --- The scan of every day: lines and the lines that may matter.

// Reads p[0 .. lineMaskReach).
constexpr std::size_t lineMaskReach = maskBytes + eventColumn + 1;

//  - lineFeeds: the line ends.
//  - odd: bytes that would make a read differ from the raw bytes: a byte 0
//    (it ends the text a rule sees), a byte 26 (the end of the file) or a
//    carriage return that is not part of a CR LF line end (it is dropped,
//    joining what stands around it).
//  - marked: where a line feed stood at k, the next line could matter to a
//    day's minutes; see marksLine.
struct LineMasks {
  std::uint64_t lineFeeds;
  std::uint64_t odd;
  std::uint64_t marked;
};

// The digits a date text may begin with, as a range for the vectors.
constexpr char dateStartLow = '1';
constexpr char dateStartHigh = '9';
constexpr bool dateStartIsTheRange() {
  for (int c = -128; c < 128; ++c) {
    bool inRange = c >= dateStartLow && c <= dateStartHigh;
    if (inRange != mayStartDateText(static_cast<char>(c)))
      return false;
  }
  return true;
}
static_assert(dateStartIsTheRange());

struct PlainLineMasks {
  [[gnu::always_inline]] static inline LineMasks at(const char* p) {
    LineMasks masks{0, 0, 0};
    for (std::size_t k = 0; k < maskBytes; ++k) {
      char c = p[k];
      std::uint64_t bit = std::uint64_t{1} << k;
      if (c == '\n')
        masks.lineFeeds |= bit;
      if (c == 0 || c == 26 || (c == '\r' && p[k + 1] != '\n'))
        masks.odd |= bit;
      if (marksLine(p[k + eventColumn + 1]))
        masks.marked |= bit;
    }
    return masks;
  }
};

template <class V>
struct VectorLineMasks {
  static constexpr unsigned parts = maskBytes / sizeof(V);

  [[gnu::always_inline]] static inline LineMasks at(const char* p) {
    ByteMask<V> lineFeeds[parts], stops[parts], marked[parts], returns[parts];
    for (unsigned k = 0; k < parts; ++k) {
      const char* at = p + k * sizeof(V);
      V bytes = loadBytes<V>(at);
      V column = loadBytes<V>(at + eventColumn + 1);
      lineFeeds[k] = equal(bytes, splatByte<V>('\n'));
      returns[k] = equal(bytes, splatByte<V>('\r'));
      stops[k] = equal(bytes, V{}) | equal(bytes, splatByte<V>(26));
      marked[k] = equal(column, splatByte<V>(blockEndText.text[0])) |
                  equal(column, splatByte<V>(loginText.text[0])) |
                  inRange(column, dateStartLow, dateStartHigh);
    }
    static_assert(loginText.text[0] == logoutText.text[0]);
    LineMasks masks{blockBits<V>(lineFeeds), blockBits<V>(stops), blockBits<V>(marked)};
    masks.odd |= strayReturns(blockBits<V>(returns), masks.lineFeeds, p[maskBytes]);
    return masks;
  }
};

// --- The daily scan's search for the next place where it must read again.

// The two adjacent bytes of the needle that filter the search: byte
// `first` and the one after it.
struct NeedleProbes {
  std::size_t first;
  char firstByte;
  char nextByte;
};

// Where the search may have to stop, one bit for each of the 64 positions i
// at p: the needle's next probe byte stands at i + 1 and, at i, either its
// first probe byte or a carriage return (which the reads drop, so that the
// probe byte before it may stand further back); or data[i] is a byte 26.
// Reads p[0 .. 65).
template <class V>
struct VectorStops {
  V firstByte;
  V nextByte;
  V carriageReturn;
  V endByte;

  static constexpr unsigned parts = maskBytes / sizeof(V);

  [[gnu::always_inline]] explicit VectorStops(const NeedleProbes& probes)
      : firstByte(splatByte<V>(probes.firstByte)),
        nextByte(splatByte<V>(probes.nextByte)),
        carriageReturn(splatByte<V>('\r')),
        endByte(splatByte<V>(26)) {}

  [[gnu::always_inline]] ByteMask<V> stopsAt(const char* p) const {
    V bytes = loadBytes<V>(p);
    V next = loadBytes<V>(p + 1);
    return (equal(next, nextByte) & (equal(bytes, firstByte) | equal(bytes, carriageReturn))) |
           equal(bytes, endByte);
  }

  // Whether no position of the 2 * 64 at p may stop the search: the usual
  // answer, found without a single bit mask.
  [[gnu::always_inline]] bool quiet(const char* p) const {
    ByteMask<V> any{};
    for (unsigned k = 0; k < 2 * parts; ++k)
      any |= stopsAt(p + k * sizeof(V));
    return !anyByte(any);
  }

  [[gnu::always_inline]] std::uint64_t at(const char* p) const {
    ByteMask<V> stops[parts];
    for (unsigned k = 0; k < parts; ++k)
      stops[k] = stopsAt(p + k * sizeof(V));
    return blockBits<V>(stops);
  }
};
