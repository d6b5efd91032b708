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

// The needle's two bytes that filter the search, and where they stand.
struct NeedleProbes {
  std::size_t first;
  std::size_t second;
  char firstByte;
  char secondByte;
};

// Bits of the 64 bytes at p: `odd` for the bytes 26 and the carriage
// returns not followed by a line feed, `candidates` where the needle may
// start (both probe bytes in place).  Reads p[0 .. 64 + second).
struct StopMasks {
  std::uint64_t odd;
  std::uint64_t candidates;
};

// The vectors the search compares with, made once for a run of steps.
template <class V>
struct VectorStops {
  std::size_t first;
  std::size_t second;
  V firstByte;
  V secondByte;
  V carriageReturn;
  V lineFeed;
  V endByte;

  static constexpr unsigned parts = maskBytes / sizeof(V);

  [[gnu::always_inline]] explicit VectorStops(const NeedleProbes& probes)
      : first(probes.first),
        second(probes.second),
        firstByte(splatByte<V>(probes.firstByte)),
        secondByte(splatByte<V>(probes.secondByte)),
        carriageReturn(splatByte<V>('\r')),
        lineFeed(splatByte<V>('\n')),
        endByte(splatByte<V>(26)) {}

  [[gnu::always_inline]] ByteMask<V> oddAt(const char* p) const {
    V bytes = loadBytes<V>(p);
    return (equal(bytes, carriageReturn) & ~equal(loadBytes<V>(p + 1), lineFeed)) |
           equal(bytes, endByte);
  }

  [[gnu::always_inline]] ByteMask<V> candidatesAt(const char* p) const {
    return equal(loadBytes<V>(p + first), firstByte) & equal(loadBytes<V>(p + second), secondByte);
  }

  // Whether none of the 2 * 64 bytes at p is odd or a candidate: the usual
  // answer, found without a single bit mask.
  [[gnu::always_inline]] bool quiet(const char* p) const {
    ByteMask<V> any{};
    for (unsigned k = 0; k < 2 * parts; ++k) {
      const char* at = p + k * sizeof(V);
      any |= oddAt(at) | candidatesAt(at);
    }
    return !anyByte(any);
  }

  [[gnu::always_inline]] StopMasks at(const char* p) const {
    ByteMask<V> odd[parts], candidates[parts];
    for (unsigned k = 0; k < parts; ++k) {
      odd[k] = oddAt(p + k * sizeof(V));
      candidates[k] = candidatesAt(p + k * sizeof(V));
    }
    return StopMasks{blockBits<V>(odd), blockBits<V>(candidates)};
  }
};
