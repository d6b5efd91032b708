// The masks the scan of every day's figures takes from the log's raw bytes,
// bit k for byte k of 64, made of the same line feeds and odd bytes as the
// other scans' (byte_masks.h), over the vectors of byte_vectors.h, and once
// a byte at a time, the reference the tests hold the others to.
//
//  - Between blocks the scan looks 64 bytes a step for the next line that
//    may open one: a line whose event column holds a digit, the first of a
//    date text (QuietMasks).
//  - Inside a block every line counts, and the scan takes 64 bytes from
//    each line's start: where the line ends, whether a byte in it would
//    make a read differ from the raw bytes, and whether " entered" may
//    stand in it (ReadMasks).  Its first line feed ends the line, so no
//    state goes from one line to the next.
#pragma once

#include <cstddef>
#include <cstdint>

#include "log/byte_masks.h"
#include "log/byte_vectors.h"
#include "log/event_rows.h"
#include "log/log_format.h"
#include "log/scan_widths.h"

// Each mask reads the 64 bytes and this many after them.
constexpr std::size_t figureMaskReach = lineMaskReach;

// The lines that may open a block between blocks: a digit from 1 to 9 at
// the event column, as a date text begins.
struct LinesThatMayOpen {
  static bool marks(char atEventColumn) { return mayStartDateText(atEventColumn); }

  template <class V>
  [[gnu::always_inline]] static inline ByteMask<V> where(const ByteMask<V>& lineFeeds,
                                                         const V& column) {
    return inRangeWhere(lineFeeds, column, '1', '9');
  }
};

// The digits a date text may begin with, as a range for the vectors.
constexpr bool datesStartInTheRange() {
  for (int c = -128; c < 128; ++c) {
    if ((c >= '1' && c <= '9') != mayStartDateText(static_cast<char>(c)))
      return false;
  }
  return true;
}
static_assert(datesStartInTheRange());

//  - lineFeeds and odd: as byte_masks.h makes them.
//  - dateLines: where a line feed stands at k, the next line may open a
//    block (LinesThatMayOpen).
struct QuietMasks {
  std::uint64_t lineFeeds;
  std::uint64_t odd;
  std::uint64_t dateLines;
};

//  - lineFeeds and odd: as byte_masks.h makes them.
//  - entered: bit k where byte k is the blank of " entered" and bytes
//    k + 1, k + 2 and k + 7 are its "e", "n" and "d": every place the text
//    begins is marked, and a few others.
struct ReadMasks {
  std::uint64_t lineFeeds;
  std::uint64_t odd;
  std::uint64_t entered;
};

// The four bytes of " entered" that the masks compare.
constexpr unsigned enteredLast = static_cast<unsigned>(enteredText.length - 1);
static_assert(maskBytes + enteredLast <= figureMaskReach);

struct PlainFigureMasks {
  static bool entersAt(const char* p) {
    const char* text = enteredText.text;
    return p[0] == text[0] && p[1] == text[1] && p[2] == text[2] &&
           p[enteredLast] == text[enteredLast];
  }

  static inline QuietMasks quiet(const char* p) {
    LineMasks masks = PlainLineMasks<LinesThatMayOpen>::at(p);
    return QuietMasks{masks.lineFeeds, masks.odd, masks.marked};
  }

  static inline ReadMasks line(const char* p) {
    ReadMasks masks{0, 0, 0};
    for (unsigned k = 0; k < maskBytes; ++k) {
      std::uint64_t bit = std::uint64_t{1} << k;
      if (p[k] == '\n')
        masks.lineFeeds |= bit;
      if (isOddByte(p[k], p[k + 1]))
        masks.odd |= bit;
      if (entersAt(p + k))
        masks.entered |= bit;
    }
    return masks;
  }
};

// The same over vectors of V; a part is one vector of the 64 bytes.
template <class V>
struct VectorFigureMasks {
  static constexpr unsigned parts = maskBytes / sizeof(V);

  [[gnu::always_inline]] static inline QuietMasks quiet(const char* p) {
    LineMasks masks = VectorLineMasks<V, LinesThatMayOpen>::at(p);
    return QuietMasks{masks.lineFeeds, masks.odd, masks.marked};
  }

  [[gnu::always_inline]] static inline ReadMasks line(const char* p) {
    const char* text = enteredText.text;
    ByteMask<V> lineFeeds[parts], odd[parts], entered[parts];
    for (unsigned k = 0; k < parts; ++k) {
      const char* at = p + k * sizeof(V);
      V bytes = loadBytes<V>(at);
      V next = loadBytes<V>(at + 1);
      lineFeeds[k] = lineFeedsIn(bytes);
      odd[k] = oddBytesIn(bytes, next);
      entered[k] = equal(bytes, splatByte<V>(text[0])) & equal(next, splatByte<V>(text[1])) &
                   equal(loadBytes<V>(at + 2), splatByte<V>(text[2])) &
                   equal(loadBytes<V>(at + enteredLast), splatByte<V>(text[enteredLast]));
    }
    return ReadMasks{blockBits<V>(lineFeeds), blockBits<V>(odd), blockBits<V>(entered)};
  }
};

// The figure masks of a scan's width (scan_widths.h).
template <class Width>
using FigureMasksOf =
    std::conditional_t<isOneByte<Width>, PlainFigureMasks, VectorFigureMasks<Width>>;
