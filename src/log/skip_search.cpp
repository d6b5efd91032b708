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

__attribute__((target("avx2"))) inline bool hasLineFeed(const char* p) {
  const __m256i lf = _mm256_set1_epi8('\n');
  __m256i found =
      _mm256_or_si256(_mm256_cmpeq_epi8(load(p), lf), _mm256_cmpeq_epi8(load(p + 32), lf));
  return !_mm256_testz_si256(found, found);
}

// Where the start of the current line stands, as the vector steps know it:
// exactly, or only bounded from below by the last step that held a line feed.
struct LineFloor {
  std::size_t at;
  bool exact;
};

// The vector steps, 64 bytes each, up to the first step that might stop the
// search (an odd byte, or a line that may have grown long); returns that
// step, or where the steps ran out.  Kept apart and free of calls, so that
// its constants stay in registers.
__attribute__((target("avx2"), noinline)) std::size_t quietSteps(const char* data, std::size_t i,
                                                                 std::size_t limit,
                                                                 LineFloor& floor,
                                                                 const SkipSearch& search) {
  const __m256i probe1 = _mm256_set1_epi8(search.needle[search.firstProbe]);
  const __m256i probe2 = _mm256_set1_epi8(search.needle[search.secondProbe]);
  const char* p1 = data + search.firstProbe;
  const char* p2 = data + search.secondProbe;
  for (; i + 64 <= limit; i += 64) {
    __m256i odd =
        _mm256_or_si256(oddBytes(data + i, p1 + i, p2 + i, probe1, probe2),
                        oddBytes(data + i + 32, p1 + i + 32, p2 + i + 32, probe1, probe2));
    if (!_mm256_testz_si256(odd, odd) || i + 63 - floor.at >= skipLongLine)
      return i;
    if (hasLineFeed(data + i)) {
      floor.at = i + 1;
      floor.exact = false;
    }
  }
  return i;
}

std::size_t exactLineStart(const char* data, LineFloor floor) {
  if (floor.exact)
    return floor.at;
  // The last line feed lies in the step that raised the floor.
  const void* lineFeed = memrchr(data + floor.at - 1, '\n', 64);
  return static_cast<std::size_t>(static_cast<const char*>(lineFeed) - data) + 1;
}

// Anything that might stop the search sends its step to the plain test,
// which decides exactly; the usual step only moves on.
std::size_t findAvx2(const char* data, std::size_t from, std::size_t limit, std::size_t& lineStart,
                     const SkipSearch& search) {
  LineFloor floor{lineStart, true};
  std::size_t i = from;
  for (;;) {
    i = quietSteps(data, i, limit, floor, search);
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
