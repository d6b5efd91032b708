// Which of 64 log bytes end a line, and which would make a read differ from
// the raw bytes: a byte 0 (it ends the text a rule sees), a byte 26 (the end
// of the file) or a carriage return that is not part of a CR LF line end
// (it is dropped, joining what stands around it).  The same answer three
// ways: a byte at a time, with 16-byte vectors and with AVX2.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KELBRO_HAVE_AVX2_MASKS 1
#endif

struct LineMasks {
  std::uint64_t lineFeeds;
  std::uint64_t odd;
};

// Each reads p[0 .. 64]: the byte after the 64 tells whether a carriage
// return in the last place ends a line.
struct PlainMasks {
  [[gnu::always_inline]] static inline LineMasks at(const char* p) {
    LineMasks masks{0, 0};
    for (int k = 0; k < 64; ++k) {
      char c = p[k];
      std::uint64_t bit = std::uint64_t{1} << k;
      if (c == '\n')
        masks.lineFeeds |= bit;
      if (c == 0 || c == 26 || (c == '\r' && p[k + 1] != '\n'))
        masks.odd |= bit;
    }
    return masks;
  }
};

#if defined(__SSE2__)
struct Vector16Masks {
  [[gnu::always_inline]] static inline std::uint64_t quarter(const char* p, std::uint64_t& odd) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    __m128i strayCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8('\n')),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
    __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                 _mm_cmpeq_epi8(bytes, _mm_set1_epi8(26)));
    odd = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(stops, strayCr)));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
  }
  [[gnu::always_inline]] static inline LineMasks at(const char* p) {
    LineMasks masks{0, 0};
    for (int k = 0; k < 4; ++k) {
      std::uint64_t odd;
      masks.lineFeeds |= quarter(p + 16 * k, odd) << (16 * k);
      masks.odd |= odd << (16 * k);
    }
    return masks;
  }
};
#else
using Vector16Masks = PlainMasks;
#endif

#ifdef KELBRO_HAVE_AVX2_MASKS
struct Vector32Masks {
  __attribute__((target("avx2"))) static inline std::uint64_t half(
      const char* p, std::uint64_t& odd) {
    __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    __m256i strayCr = _mm256_andnot_si256(_mm256_cmpeq_epi8(next, _mm256_set1_epi8('\n')),
                                          _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')));
    __m256i stops = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_setzero_si256()),
                                    _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(26)));
    odd = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(stops, strayCr)));
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'))));
  }
  __attribute__((target("avx2"))) static inline LineMasks at(const char* p) {
    std::uint64_t oddLow;
    std::uint64_t oddHigh;
    std::uint64_t low = half(p, oddLow);
    std::uint64_t high = half(p + 32, oddHigh);
    return LineMasks{low | high << 32, oddLow | oddHigh << 32};
  }
};
#endif
