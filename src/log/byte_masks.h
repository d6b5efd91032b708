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

// --- Lines: where they end, the odd bytes, and the lines a scan marks.

// Reads p[0 .. lineMaskReach).
constexpr std::size_t lineMaskReach = maskBytes + eventColumn + 1;

// What every line mask is made of, one byte or one vector of bytes at a
// time, so that each scan's masks say the same of the same bytes:
//  - the line feeds: the line ends;
//  - the odd bytes, which would make a read differ from the raw bytes: a
//    byte 0 (it ends the text a rule sees) or a carriage return that is
//    not part of a CR LF line end (it is dropped, joining what stands
//    around it).  A byte 26 is a character of its line; the bytes 26 that
//    end the text have no line feed after them, so no line a scan hands
//    on from the raw bytes holds them.
// `next` is the byte, or the bytes, one further on.
inline bool isOddByte(char c, char next) { return c == 0 || (c == '\r' && next != '\n'); }

template <class V>
[[gnu::always_inline]] inline ByteMask<V> lineFeedsIn(const V& bytes) {
  return equal(bytes, splatByte<V>('\n'));
}

template <class V>
[[gnu::always_inline]] inline ByteMask<V> oddBytesIn(const V& bytes, const V& next) {
  return equal(bytes, V{}) |
         equalWhere(notEqual(next, splatByte<V>('\n')), bytes, splatByte<V>('\r'));
}

// The lines that a line mask marks, by their character at the event column:
// the lines that may matter to a day's minutes (marksLine).  Another scan
// gives its own kind of the same form.
struct LinesThatMayMatter {
  static bool marks(char atEventColumn) { return marksLine(atEventColumn); }

  template <class V>
  [[gnu::always_inline]] static inline ByteMask<V> where(const ByteMask<V>& lineFeeds,
                                                         const V& column) {
    return inRangeWhere(lineFeeds, column, markedLow, markedHigh) |
           equalWhere(lineFeeds, column, splatByte<V>(markedLetter));
  }
};

//  - lineFeeds and odd: as above.
//  - marked: the line feeds after which a line starts that the kind of
//    lines marks.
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

template <class Marked>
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
        if (Marked::marks(p[k + eventColumn + 1]))
          masks.marked |= bit;
      }
      if (isOddByte(c, p[k + 1]))
        masks.odd |= bit;
    }
    return masks;
  }
};

template <class V, class Marked>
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
      lineFeeds[k] = lineFeedsIn(bytes);
      marked[k] = Marked::where(lineFeeds[k], loadBytes<V>(at + eventColumn + 1));
      odd[k] = oddBytesIn(bytes, loadBytes<V>(at + 1));
    }
    return LineMasks{blockBits<V>(lineFeeds), blockBits<V>(odd), blockBits<V>(marked)};
  }
};

// The line masks of a scan's width (scan_widths.h), for a kind of lines.
template <class Width, class Marked = LinesThatMayMatter>
using LineMasksOf =
    std::conditional_t<isOneByte<Width>, PlainLineMasks<Marked>, VectorLineMasks<Width, Marked>>;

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
