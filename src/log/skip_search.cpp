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

#ifdef KELBRO_HAVE_AVX2_PATH

__attribute__((target("avx2"))) inline __m256i load(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The bytes at `p` that might stop the search: a byte 26, a carriage return
// not followed by a line feed, or the two probe bytes of the needle in place.
__attribute__((target("avx2"))) inline __m256i oddBytes(const char* p, const char* probe1At,
                                                        const char* probe2At, __m256i probe1,
                                                        __m256i probe2) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i eof = _mm256_set1_epi8(26);
  __m256i bytes = load(p);
  __m256i strayCr =
      _mm256_andnot_si256(_mm256_cmpeq_epi8(load(p + 1), lf), _mm256_cmpeq_epi8(bytes, cr));
  __m256i needle = _mm256_and_si256(_mm256_cmpeq_epi8(load(probe1At), probe1),
                                    _mm256_cmpeq_epi8(load(probe2At), probe2));
  return _mm256_or_si256(_mm256_or_si256(strayCr, needle), _mm256_cmpeq_epi8(bytes, eof));
}

// 64 bytes a step.  Anything that might stop the search sends that step to
// the plain test, which decides exactly; the usual step only moves on.
__attribute__((target("avx2"))) std::size_t findAvx2(const char* data, std::size_t from,
                                                     std::size_t limit, std::size_t& lineStartRef,
                                                     const SkipSearch& search) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i probe1 = _mm256_set1_epi8(search.needle[search.firstProbe]);
  const __m256i probe2 = _mm256_set1_epi8(search.needle[search.secondProbe]);
  const char* p1 = data + search.firstProbe;
  const char* p2 = data + search.secondProbe;
  std::size_t lineStart = lineStartRef;
  std::size_t i = from;
  for (; i + 64 <= limit; i += 64) {
    __m256i odd =
        _mm256_or_si256(oddBytes(data + i, p1 + i, p2 + i, probe1, probe2),
                        oddBytes(data + i + 32, p1 + i + 32, p2 + i + 32, probe1, probe2));
    auto lfLow =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(load(data + i), lf)));
    auto lfHigh = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(load(data + i + 32), lf)));
    std::uint64_t lfMask = lfLow | static_cast<std::uint64_t>(lfHigh) << 32;
    // Bytes before the first line feed continue the line that began earlier.
    std::size_t runEnd =
        lfMask != 0 ? i + static_cast<std::size_t>(__builtin_ctzll(lfMask)) : i + 63;
    if (!_mm256_testz_si256(odd, odd) || runEnd - lineStart >= skipLongLine) {
      std::size_t stop = findPlain(data, i, i + 64, lineStart, search);
      if (stop < i + 64) {
        lineStartRef = lineStart;
        return stop;
      }
      continue;
    }
    if (lfMask != 0)
      lineStart = i + 64 - static_cast<std::size_t>(__builtin_clzll(lfMask));
  }
  std::size_t stop = findPlain(data, i, limit, lineStart, search);
  lineStartRef = lineStart;
  return stop;
}

bool cpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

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
                         std::size_t& lineStart, const SkipSearch& search, bool vector) {
#ifdef KELBRO_HAVE_AVX2_PATH
  if (vector && cpuHasAvx2())
    return findAvx2(data, from, limit, lineStart, search);
#else
  (void)vector;
#endif
  return findPlain(data, from, limit, lineStart, search);
}
