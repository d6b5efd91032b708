// Three masks over 64 log bytes, bit k for byte k.
//  - lineFeeds: the line ends.
//  - odd: bytes that would make a read differ from the raw bytes: a byte 0
//    (it ends the text a rule sees), a byte 26 (the end of the file) or a
//    carriage return that is not part of a CR LF line end (it is dropped,
//    joining what stands around it).
//  - marked: where a line feed stood at k, the next line could matter to a
//    day's minutes; see marksLine.
// The same answer three ways: a byte at a time, with 16-byte vectors and
// with AVX2.  Each reads p[0 .. maskReach).
#pragma once

#include <cstddef>
#include <cstdint>

#include "log/log_format.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KELBRO_HAVE_AVX2_MASKS 1
#endif

constexpr std::size_t maskBytes = 64;
constexpr std::size_t maskReach = maskBytes + 7;

struct LineMasks {
  std::uint64_t lineFeeds;
  std::uint64_t odd;
  std::uint64_t marked;
};

// The carriage returns that are not followed by a line feed; `after` is the
// byte after the 64.
inline std::uint64_t strayReturns(std::uint64_t returns, std::uint64_t lineFeeds, char after) {
  std::uint64_t followedByLineFeed = lineFeeds >> 1 | std::uint64_t{after == '\n'} << 63;
  return returns & ~followedByLineFeed;
}

struct PlainMasks {
  [[gnu::always_inline]] static inline LineMasks at(const char* p) {
    LineMasks masks{0, 0, 0};
    for (std::size_t k = 0; k < maskBytes; ++k) {
      char c = p[k];
      std::uint64_t bit = std::uint64_t{1} << k;
      if (c == '\n')
        masks.lineFeeds |= bit;
      if (c == 0 || c == 26 || (c == '\r' && p[k + 1] != '\n'))
        masks.odd |= bit;
      if (marksLine(p[k + 7]))
        masks.marked |= bit;
    }
    return masks;
  }
};

#if defined(__SSE2__)
struct Vector16Masks {
  [[gnu::always_inline]] static inline __m128i is(__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
  }
  [[gnu::always_inline]] static inline std::uint64_t bits(__m128i v, int shift) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(v))) << shift;
  }
  // Carriage returns go into `returns`; `at` keeps those of CR LF out of odd.
  [[gnu::always_inline]] static inline void quarter(const char* p, LineMasks& masks,
                                                    std::uint64_t& returns, int shift) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i column6 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 7));
    __m128i stops = _mm_or_si128(is(bytes, 0), is(bytes, 26));
    __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(column6, _mm_set1_epi8('0')),
                                  _mm_cmpgt_epi8(_mm_set1_epi8(':'), column6));
    __m128i marked = _mm_or_si128(_mm_or_si128(is(column6, '-'), is(column6, 'L')), digit);
    masks.lineFeeds |= bits(is(bytes, '\n'), shift);
    masks.odd |= bits(stops, shift);
    masks.marked |= bits(marked, shift);
    returns |= bits(is(bytes, '\r'), shift);
  }
  [[gnu::always_inline]] static inline LineMasks at(const char* p) {
    LineMasks masks{0, 0, 0};
    std::uint64_t returns = 0;
    for (int k = 0; k < 4; ++k)
      quarter(p + 16 * k, masks, returns, 16 * k);
    masks.odd |= strayReturns(returns, masks.lineFeeds, p[maskBytes]);
    return masks;
  }
};
#else
using Vector16Masks = PlainMasks;
#endif

#ifdef KELBRO_HAVE_AVX2_MASKS
// Not forced inline: only a function built for AVX2 may take these in, and
// the walk that uses them is one (see all_days_scanner.cpp).
struct Vector32Masks {
  __attribute__((target("avx2"))) static inline __m256i is(__m256i v, char c) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c));
  }
  __attribute__((target("avx2"))) static inline std::uint64_t bits(__m256i v, int shift) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(v))) << shift;
  }
  // Carriage returns go into `returns`; `at` keeps those of CR LF out of odd.
  __attribute__((target("avx2"))) static inline void half(const char* p, LineMasks& masks,
                                                          std::uint64_t& returns, int shift) {
    __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i column6 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 7));
    __m256i stops = _mm256_or_si256(is(bytes, 0), is(bytes, 26));
    __m256i digitOffset = _mm256_sub_epi8(column6, _mm256_set1_epi8('1'));
    __m256i digit =
        _mm256_cmpeq_epi8(_mm256_min_epu8(digitOffset, _mm256_set1_epi8(8)), digitOffset);
    __m256i marked = _mm256_or_si256(_mm256_or_si256(is(column6, '-'), is(column6, 'L')), digit);
    masks.lineFeeds |= bits(is(bytes, '\n'), shift);
    masks.odd |= bits(stops, shift);
    masks.marked |= bits(marked, shift);
    returns |= bits(is(bytes, '\r'), shift);
  }
  __attribute__((target("avx2"))) static inline LineMasks at(const char* p) {
    LineMasks masks{0, 0, 0};
    std::uint64_t returns = 0;
    half(p, masks, returns, 0);
    half(p + 32, masks, returns, 32);
    masks.odd |= strayReturns(returns, masks.lineFeeds, p[maskBytes]);
    return masks;
  }
};
#endif
