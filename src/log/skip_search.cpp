#include "log/skip_search.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KELBRO_HAVE_AVX2_PATH 1
#endif

namespace {

bool stopsAt(const char* data, std::size_t i, std::size_t lineStart, const SkipSearch& search) {
  char c = data[i];
  if (c == 26)
    return true;
  if (c == '\r' && data[i + 1] != '\n')
    return true;
  if (i - lineStart >= skipLongLine)
    return true;
  return c == search.needle[0] && std::memcmp(data + i, search.needle, search.length) == 0;
}

std::size_t findPlain(const char* data, std::size_t from, std::size_t limit, std::size_t& lineStart,
                      const SkipSearch& search) {
  for (std::size_t i = from; i < limit; ++i) {
    if (stopsAt(data, i, lineStart, search))
      return i;
    if (data[i] == '\n')
      lineStart = i + 1;
  }
  return limit;
}

// The vector steps for any processor, with the compiler's vector types: 16
// bytes a vector, SSE2 on x86-64, NEON on ARM.
using Bytes16 = signed char __attribute__((vector_size(16)));

template <class V>
[[gnu::always_inline]] inline V load(const char* p) {
  V v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

template <class V>
[[gnu::always_inline]] inline V splat(char c) {
  return V{} + static_cast<signed char>(c);
}

template <class V>
[[gnu::always_inline]] inline bool any(V v) {
  std::uint64_t words[sizeof(V) / 8];
  __builtin_memcpy(words, &v, sizeof v);
  std::uint64_t all = 0;
  for (std::uint64_t word : words)
    all |= word;
  return all != 0;
}

// The bytes at `p` that might stop the search: a byte 26, a carriage return
// not followed by a line feed, or the two probe bytes of the needle in place.
template <class V>
[[gnu::always_inline]] inline V oddBytes(const char* p, const char* probe1At, const char* probe2At,
                                         V probe1, V probe2) {
  V bytes = load<V>(p);
  // On lanes of all ones or all zeros, a < b is a & ~b.
  V strayCr = (bytes == splat<V>('\r')) < (load<V>(p + 1) == splat<V>('\n'));
  V needle = (load<V>(probe1At) == probe1) & (load<V>(probe2At) == probe2);
  return strayCr | needle | (bytes == splat<V>(26));
}

// Where the start of the current line stands, as the vector steps know it:
// exactly, or only bounded from below by the last step that held a line feed.
struct LineFloor {
  std::size_t at;
  bool exact;
};

// The vector steps, 64 bytes each, up to the first step that might stop the
// search (an odd byte, or a line that may have grown long); returns that
// step, or where the steps ran out.  Free of calls, so that its constants
// stay in registers.
template <class V>
[[gnu::always_inline]] inline std::size_t quietSteps(const char* data, std::size_t i,
                                                     std::size_t limit, LineFloor& floor,
                                                     const SkipSearch& search) {
  constexpr std::size_t width = sizeof(V);
  const V probe1 = splat<V>(search.needle[search.firstProbe]);
  const V probe2 = splat<V>(search.needle[search.secondProbe]);
  const char* p1 = data + search.firstProbe;
  const char* p2 = data + search.secondProbe;
  for (; i + 64 <= limit; i += 64) {
    V odd{};
    for (std::size_t k = 0; k < 64; k += width)
      odd |= oddBytes<V>(data + i + k, p1 + i + k, p2 + i + k, probe1, probe2);
    if (any(odd) || i + 63 - floor.at >= skipLongLine)
      return i;
    V lineFeeds{};
    for (std::size_t k = 0; k < 64; k += width)
      lineFeeds |= load<V>(data + i + k) == splat<V>('\n');
    if (any(lineFeeds)) {
      floor.at = i + 1;
      floor.exact = false;
    }
  }
  return i;
}

[[gnu::noinline]] std::size_t quietSteps16(const char* data, std::size_t i, std::size_t limit,
                                           LineFloor& floor, const SkipSearch& search) {
  return quietSteps<Bytes16>(data, i, limit, floor, search);
}

#ifdef KELBRO_HAVE_AVX2_PATH
// The same steps with AVX2 intrinsics, 32 bytes a vector: the compiler's
// vector types give slower code for the tests that end each step.
__attribute__((target("avx2"))) inline __m256i load32(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The bytes at `p` that might stop the search: a byte 26, a carriage return
// not followed by a line feed, or the two probe bytes of the needle in place.
__attribute__((target("avx2"))) inline __m256i oddBytes32(const char* p, const char* probe1At,
                                                          const char* probe2At, __m256i probe1,
                                                          __m256i probe2) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i eof = _mm256_set1_epi8(26);
  __m256i bytes = load32(p);
  __m256i strayCr =
      _mm256_andnot_si256(_mm256_cmpeq_epi8(load32(p + 1), lf), _mm256_cmpeq_epi8(bytes, cr));
  __m256i needle = _mm256_and_si256(_mm256_cmpeq_epi8(load32(probe1At), probe1),
                                    _mm256_cmpeq_epi8(load32(probe2At), probe2));
  return _mm256_or_si256(_mm256_or_si256(strayCr, needle), _mm256_cmpeq_epi8(bytes, eof));
}

__attribute__((target("avx2"))) inline bool hasLineFeed(const char* p) {
  const __m256i lf = _mm256_set1_epi8('\n');
  __m256i found =
      _mm256_or_si256(_mm256_cmpeq_epi8(load32(p), lf), _mm256_cmpeq_epi8(load32(p + 32), lf));
  return !_mm256_testz_si256(found, found);
}

// The vector steps, 64 bytes each, up to the first step that might stop the
// search (an odd byte, or a line that may have grown long); returns that
// step, or where the steps ran out.  Kept apart and free of calls, so that
// its constants stay in registers.
__attribute__((target("avx2"), noinline)) std::size_t quietSteps32(const char* data, std::size_t i,
                                                                   std::size_t limit,
                                                                   LineFloor& floor,
                                                                   const SkipSearch& search) {
  const __m256i probe1 = _mm256_set1_epi8(search.needle[search.firstProbe]);
  const __m256i probe2 = _mm256_set1_epi8(search.needle[search.secondProbe]);
  const char* p1 = data + search.firstProbe;
  const char* p2 = data + search.secondProbe;
  for (; i + 64 <= limit; i += 64) {
    __m256i odd =
        _mm256_or_si256(oddBytes32(data + i, p1 + i, p2 + i, probe1, probe2),
                        oddBytes32(data + i + 32, p1 + i + 32, p2 + i + 32, probe1, probe2));
    if (!_mm256_testz_si256(odd, odd) || i + 63 - floor.at >= skipLongLine)
      return i;
    if (hasLineFeed(data + i)) {
      floor.at = i + 1;
      floor.exact = false;
    }
  }
  return i;
}

#endif

std::size_t exactLineStart(const char* data, LineFloor floor) {
  if (floor.exact)
    return floor.at;
  // The last line feed lies in the step that raised the floor.
  const void* lineFeed = memrchr(data + floor.at - 1, '\n', 64);
  return static_cast<std::size_t>(static_cast<const char*>(lineFeed) - data) + 1;
}

// Anything that might stop the search sends its step to the plain test,
// which decides exactly; the usual step only moves on.
std::size_t findVector(const char* data, std::size_t from, std::size_t limit,
                       std::size_t& lineStart, const SkipSearch& search, bool wide) {
  LineFloor floor{lineStart, true};
  std::size_t i = from;
  for (;;) {
#ifdef KELBRO_HAVE_AVX2_PATH
    i = wide ? quietSteps32(data, i, limit, floor, search)
             : quietSteps16(data, i, limit, floor, search);
#else
    (void)wide;
    i = quietSteps16(data, i, limit, floor, search);
#endif
    std::size_t end = i + 64 <= limit ? i + 64 : limit;
    std::size_t exact = exactLineStart(data, floor);
    std::size_t stop = findPlain(data, i, end, exact, search);
    if (stop < end || end == limit) {
      lineStart = exact;
      return stop;
    }
    floor = LineFloor{exact, true};
    i = end;
  }
}

}  // namespace

SkipSearch makeSkipSearch(const char* needle, std::size_t length) {
  SkipSearch search{needle, length, 0, length - 1};
  // A date text reads "19th December, 2026": the month's capital and the
  // comma after it make a pair that other log text seldom has.
  const char* blank = static_cast<const char*>(std::memchr(needle, ' ', length));
  const char* comma = static_cast<const char*>(std::memchr(needle, ',', length));
  if (blank != nullptr && comma != nullptr && blank + 1 < comma) {
    search.firstProbe = static_cast<std::size_t>(blank + 1 - needle);
    search.secondProbe = static_cast<std::size_t>(comma - needle);
  }
  return search;
}

std::size_t findSkipStop(const char* data, std::size_t from, std::size_t limit,
                         std::size_t& lineStart, const SkipSearch& search, ScanMethod method) {
  method = runnableScanMethod(method);
  if (method == ScanMethod::plain)
    return findPlain(data, from, limit, lineStart, search);
  bool wide = method == ScanMethod::vector32;
  return findVector(data, from, limit, lineStart, search, wide);
}
