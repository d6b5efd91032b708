// The masks both scans take from the log's raw bytes, 64 bytes at a time,
// bit k for byte k: once a byte at a time, the reference the tests hold the
// others to, and once over the vectors of byte_vectors.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "log/byte_vectors.h"
#include "log/log_format.h"
#include "log/scan_widths.h"

constexpr std::size_t maskBytes = 64;

// --- The scan of every day: lines and the lines that may matter.

// Reads p[0 .. lineMaskReach).
constexpr std::size_t lineMaskReach = maskBytes + eventColumn + 1;

//  - lineFeeds: the line ends.
//  - odd: bytes that would make a read differ from the raw bytes: a byte 0
//    (it ends the text a rule sees) or a carriage return that is not part of
//    a CR LF line end (it is dropped, joining what stands around it).  A
//    byte 26 is a character of its line; the bytes 26 that end the text have
//    no line feed after them, so no line the scans pass holds them.
//  - marked: the line feeds after which a line starts that could matter to
//    a day's minutes: its character at the event column passes marksLine.
struct LineMasks {
  std::uint64_t lineFeeds;
  std::uint64_t odd;
  std::uint64_t marked;
};

// The steps whose marked-line masks one test tells apart from zero: as
// many 8-byte masks as one 64-byte vector holds, so the widest build tests
// them with one compare; the second pass of the scan of every day adds
// these tests up to a word of stepsPerMarkLook bits.
constexpr std::size_t stepsPerNonzeroTest = maskBytes / sizeof(std::uint64_t);

struct PlainLineMasks {
  // Bit k for each of the stepsPerNonzeroTest words at `words` that is not
  // zero.
  static unsigned nonzeroSteps(const std::uint64_t* words) {
    unsigned bits = 0;
    for (unsigned k = 0; k < stepsPerNonzeroTest; ++k)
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
      if (c == 0 || (c == '\r' && p[k + 1] != '\n'))
        masks.odd |= bit;
    }
    return masks;
  }
};

template <class V>
struct VectorLineMasks {
  static constexpr unsigned parts = maskBytes / sizeof(V);

  [[gnu::always_inline]] static inline unsigned nonzeroSteps(const std::uint64_t* words) {
    return nonzeroWords<V>(words);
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
      odd[k] = equal(bytes, V{}) |
               equalWhere(notEqual(next, splatByte<V>('\n')), bytes, splatByte<V>('\r'));
    }
    return LineMasks{blockBits<V>(lineFeeds), blockBits<V>(odd), blockBits<V>(marked)};
  }
};

// The line masks of a scan's width (scan_widths.h).
template <class Width>
using LineMasksOf = std::conditional_t<isOneByte<Width>, PlainLineMasks, VectorLineMasks<Width>>;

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
// probe byte before it may stand further back).  Reads p[0 .. 65).
template <class V>
struct VectorStops {
  V firstByte;
  V nextByte;
  V carriageReturn;

  static constexpr unsigned parts = maskBytes / sizeof(V);

  [[gnu::always_inline]] explicit VectorStops(const NeedleProbes& probes)
      : firstByte(splatByte<V>(probes.firstByte)),
        nextByte(splatByte<V>(probes.nextByte)),
        carriageReturn(splatByte<V>('\r')) {}

  [[gnu::always_inline]] ByteMask<V> stopsAt(const char* p) const {
    V bytes = loadBytes<V>(p);
    V next = loadBytes<V>(p + 1);
    return equalWhere(equal(next, nextByte), bytes, firstByte) |
           equalWhere(equal(next, nextByte), bytes, carriageReturn);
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
