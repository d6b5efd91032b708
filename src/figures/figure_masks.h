// The masks the scan of every day's figures takes from the log's raw bytes,
// bit k for byte k of 64, over the vectors of byte_vectors.h, and once a
// byte at a time, the reference the tests hold the others to.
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

#include "log/byte_vectors.h"
#include "log/event_rows.h"
#include "log/log_format.h"
#include "log/scan_widths.h"

constexpr std::size_t figureMaskBytes = 64;
// Each mask reads the 64 bytes and this many after them.
constexpr std::size_t figureMaskReach = figureMaskBytes + eventColumn + 1;

//  - lineFeeds: the line ends.
//  - odd: bytes that would make a read differ from the raw bytes: a byte 0
//    (it ends the text a rule sees) or a carriage return that is not part
//    of a CR LF line end (it is dropped, joining what stands around it).
//    A byte 26 is a character of its line, as for the scan of every day:
//    the bytes 26 that end the text have no line feed after them, so no
//    line the walk hands on holds them.
//  - dateLines: where a line feed stands at k, the next line has a digit
//    from 1 to 9 at the event column, as a date text begins.
struct QuietMasks {
  std::uint64_t lineFeeds;
  std::uint64_t odd;
  std::uint64_t dateLines;
};

//  - lineFeeds and returns: the line feeds and carriage returns.
//  - stops: the bytes 0, where the text a rule sees stops.
//  - entered: bit k where byte k is the blank of " entered" and bytes
//    k + 1, k + 2 and k + 7 are its "e", "n" and "d": every place the text
//    begins is marked, and a few others.
struct ReadMasks {
  std::uint64_t lineFeeds;
  std::uint64_t returns;
  std::uint64_t stops;
  std::uint64_t entered;
};

// The four bytes of " entered" that the masks compare.
constexpr unsigned enteredLast = static_cast<unsigned>(enteredText.length - 1);
static_assert(figureMaskBytes + enteredLast <= figureMaskReach);

// The digits a date text may begin with, as a range for the vectors.
constexpr bool datesStartInTheRange() {
  for (int c = -128; c < 128; ++c) {
    if ((c >= '1' && c <= '9') != mayStartDateText(static_cast<char>(c)))
      return false;
  }
  return true;
}
static_assert(datesStartInTheRange());

// The carriage returns that are not followed by a line feed; `after` is the
// byte after the 64.
inline std::uint64_t strayReturnsIn(std::uint64_t returns, std::uint64_t lineFeeds, char after) {
  std::uint64_t followedByLineFeed = lineFeeds >> 1 | std::uint64_t{after == '\n'} << 63;
  return returns & ~followedByLineFeed;
}

struct PlainFigureMasks {
  static bool isStop(char c) { return c == 0; }

  static bool entersAt(const char* p) {
    const char* text = enteredText.text;
    return p[0] == text[0] && p[1] == text[1] && p[2] == text[2] &&
           p[enteredLast] == text[enteredLast];
  }

  static inline QuietMasks quiet(const char* p) {
    QuietMasks masks{0, 0, 0};
    std::uint64_t returns = 0;
    for (unsigned k = 0; k < figureMaskBytes; ++k) {
      std::uint64_t bit = std::uint64_t{1} << k;
      if (p[k] == '\n')
        masks.lineFeeds |= bit;
      if (p[k] == '\r')
        returns |= bit;
      if (isStop(p[k]))
        masks.odd |= bit;
      if (mayStartDateText(p[k + eventColumn + 1]))
        masks.dateLines |= bit;
    }
    masks.odd |= strayReturnsIn(returns, masks.lineFeeds, p[figureMaskBytes]);
    masks.dateLines &= masks.lineFeeds;
    return masks;
  }

  static inline ReadMasks line(const char* p) {
    ReadMasks masks{0, 0, 0, 0};
    for (unsigned k = 0; k < figureMaskBytes; ++k) {
      std::uint64_t bit = std::uint64_t{1} << k;
      if (p[k] == '\n')
        masks.lineFeeds |= bit;
      if (p[k] == '\r')
        masks.returns |= bit;
      if (isStop(p[k]))
        masks.stops |= bit;
      if (entersAt(p + k))
        masks.entered |= bit;
    }
    return masks;
  }
};

// The same over vectors of V; a part is one vector of the 64 bytes.
template <class V>
struct VectorFigureMasks {
  static constexpr unsigned parts = figureMaskBytes / sizeof(V);

  [[gnu::always_inline]] static inline QuietMasks quiet(const char* p) {
    ByteMask<V> lineFeeds[parts], returns[parts], stops[parts], dates[parts];
    for (unsigned k = 0; k < parts; ++k) {
      const char* at = p + k * sizeof(V);
      V bytes = loadBytes<V>(at);
      lineFeeds[k] = equal(bytes, splatByte<V>('\n'));
      returns[k] = equal(bytes, splatByte<V>('\r'));
      stops[k] = equal(bytes, V{});
      dates[k] = inRange(loadBytes<V>(at + eventColumn + 1), '1', '9');
    }
    QuietMasks masks{blockBits<V>(lineFeeds), blockBits<V>(stops), blockBits<V>(dates)};
    masks.odd |= strayReturnsIn(blockBits<V>(returns), masks.lineFeeds, p[figureMaskBytes]);
    masks.dateLines &= masks.lineFeeds;
    return masks;
  }

  [[gnu::always_inline]] static inline ReadMasks line(const char* p) {
    const char* text = enteredText.text;
    ByteMask<V> lineFeeds[parts], returns[parts], stops[parts], entered[parts];
    for (unsigned k = 0; k < parts; ++k) {
      const char* at = p + k * sizeof(V);
      V bytes = loadBytes<V>(at);
      lineFeeds[k] = equal(bytes, splatByte<V>('\n'));
      returns[k] = equal(bytes, splatByte<V>('\r'));
      stops[k] = equal(bytes, V{});
      entered[k] = equal(bytes, splatByte<V>(text[0])) &
                   equal(loadBytes<V>(at + 1), splatByte<V>(text[1])) &
                   equal(loadBytes<V>(at + 2), splatByte<V>(text[2])) &
                   equal(loadBytes<V>(at + enteredLast), splatByte<V>(text[enteredLast]));
    }
    return ReadMasks{blockBits<V>(lineFeeds), blockBits<V>(returns), blockBits<V>(stops),
                     blockBits<V>(entered)};
  }
};

// The figure masks of a scan's width (scan_widths.h).
template <class Width>
using FigureMasksOf =
    std::conditional_t<isOneByte<Width>, PlainFigureMasks, VectorFigureMasks<Width>>;
