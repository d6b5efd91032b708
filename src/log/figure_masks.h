// The masks the scan of every day's figures takes from 64 raw log bytes:
// the backfill's line masks (byte_masks.h), and where " entered" may begin,
// so that only the lines with such a place are searched for the message
// row's two texts.  Once a byte at a time, the reference, and once over the
// vectors of byte_vectors.h.
#pragma once

#include <cstdint>

#include "log/byte_masks.h"
#include "log/event_rows.h"

struct FigureMasks {
  LineMasks lines;
  // Bit k: byte k is the blank of " entered" and bytes k + 1, k + 2 and
  // k + 7 are its "e", "n" and "d".  Every place the text begins is marked,
  // and a few others.
  std::uint64_t entered;
};

// The four bytes of " entered" that the masks compare.
constexpr unsigned enteredLast = static_cast<unsigned>(enteredText.length - 1);
static_assert(maskBytes + enteredLast <= lineMaskReach,
              "the masks read no further than the line masks do");

struct PlainFigureMasks {
  [[gnu::always_inline]] static inline FigureMasks at(const char* p) {
    FigureMasks masks{PlainLineMasks::at(p), 0};
    const char* text = enteredText.text;
    for (unsigned k = 0; k < maskBytes; ++k) {
      if (p[k] == text[0] && p[k + 1] == text[1] && p[k + 2] == text[2] &&
          p[k + enteredLast] == text[enteredLast])
        masks.entered |= std::uint64_t{1} << k;
    }
    return masks;
  }
};

template <class V>
struct VectorFigureMasks {
  static constexpr unsigned parts = maskBytes / sizeof(V);

  [[gnu::always_inline]] static inline FigureMasks at(const char* p) {
    const char* text = enteredText.text;
    ByteMask<V> entered[parts];
    for (unsigned k = 0; k < parts; ++k) {
      const char* at = p + k * sizeof(V);
      entered[k] = equal(loadBytes<V>(at), splatByte<V>(text[0])) &
                   equal(loadBytes<V>(at + 1), splatByte<V>(text[1])) &
                   equal(loadBytes<V>(at + 2), splatByte<V>(text[2])) &
                   equal(loadBytes<V>(at + enteredLast), splatByte<V>(text[enteredLast]));
    }
    return FigureMasks{VectorLineMasks<V>::at(p), blockBits<V>(entered)};
  }
};
