// The masks both scans take from the log's raw bytes, 64 bytes at a time,
// bit k for byte k: once a byte at a time, the reference the tests hold the
// others to, and once over the vectors of byte_vectors.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "log/byte_vectors.h"
#include "log/log_format.h"

constexpr std::size_t maskBytes = 64;

// --- The scan of every day: lines and the lines that may matter.

// Reads p[0 .. lineMaskReach).
constexpr std::size_t lineMaskReach = maskBytes + eventColumn + 1;

//  - lineFeeds: the line ends.
//  - odd: bytes that may make a read differ from the raw bytes: a byte 26
//    (the end of the file), and a carriage return or a byte 0 that is not
//    followed by a line feed (a carriage return is dropped, joining what
//    stands around it; a byte 0 ends the text a rule sees).  The test is
//    one of a few bits, so a few other control bytes (1, 4, 5, 8, 9 and 12)
//    count as odd too, which only sends their lines to exact reads.  A byte
//    0 right before a line feed only drops the line end from the text, which
//    no rule looks at.
//  - marked: the line feeds after which a line starts that could matter to
//    a day's minutes: its character at the event column passes marksLine.
struct LineMasks {
  std::uint64_t lineFeeds;
  std::uint64_t odd;
  std::uint64_t marked;
};

// The bits that a carriage return and a byte 0 both have clear.
constexpr unsigned char notReturnBits = static_cast<unsigned char>(~'\r');

constexpr bool mayBeOdd(char c) { return (static_cast<unsigned char>(c) & notReturnBits) == 0; }

// The bits 0, 8, ... 56 of `bits`, gathered into bits 0 to 7.
inline unsigned gatherByteBits(std::uint64_t bits) {
  return static_cast<unsigned>(((bits & 0x0101010101010101) * 0x0102040810204080) >> 56);
}

struct PlainLineMasks {
  // Bit k for each of the 8 words at `words` that is not zero.
  static unsigned nonzeroWords(const std::uint64_t* words) {
    unsigned bits = 0;
    for (unsigned k = 0; k < 8; ++k)
      bits |= unsigned{words[k] != 0} << k;
    return bits;
  }

  [[gnu::always_inline]] static inline LineMasks at(const char* p) {
    LineMasks masks{0, 0, 0};
    for (std::size_t k = 0; k < maskBytes; ++k) {
      char c = p[k];
      std::uint64_t bit = std::uint64_t{1} << k;
      if (c == '\n') {
        masks.lineFeeds |= bit;
        if (marksLine(p[k + eventColumn + 1]))
          masks.marked |= bit;
      }
      if (c == 26 || (mayBeOdd(c) && p[k + 1] != '\n'))
        masks.odd |= bit;
    }
    return masks;
  }
};

template <class V>
struct VectorLineMasks {
  static constexpr unsigned parts = maskBytes / sizeof(V);

  // Bit k for each of the 8 words at `words` that is not zero.
  [[gnu::always_inline]] static inline unsigned nonzeroWords(const std::uint64_t* words) {
    ByteMask<V> zeros[parts];
    for (unsigned k = 0; k < parts; ++k)
      zeros[k] = equal(loadBytes<V>(reinterpret_cast<const char*>(words) + k * sizeof(V)), V{});
    std::uint64_t nonzero = ~blockBits<V>(zeros);
    nonzero |= nonzero >> 4;
    nonzero |= nonzero >> 2;
    nonzero |= nonzero >> 1;
    return gatherByteBits(nonzero);
  }

  [[gnu::always_inline]] static inline LineMasks at(const char* p) {
    ByteMask<V> lineFeeds[parts], odd[parts], marked[parts];
    for (unsigned k = 0; k < parts; ++k) {
      const char* at = p + k * sizeof(V);
      V bytes = loadBytes<V>(at);
      V column = loadBytes<V>(at + eventColumn + 1);
      V next = loadBytes<V>(at + 1);
      lineFeeds[k] = equal(bytes, splatByte<V>('\n'));
      marked[k] = inRangeWhere(lineFeeds[k], column, markedLow, markedHigh) |
                  equalWhere(lineFeeds[k], column, splatByte<V>(markedLetter));
      odd[k] = noneOfWhere(notEqual(next, splatByte<V>('\n')), bytes, notReturnBits) |
               equal(bytes, splatByte<V>(26));
    }
    return LineMasks{blockBits<V>(lineFeeds), blockBits<V>(odd), blockBits<V>(marked)};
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
