#include "log/skip_search.h"

#include <cstring>

namespace {

bool stopsAt(const char* data, std::size_t i, const SkipSearch& search) {
  char c = data[i];
  if (c == 26)
    return true;
  if (c == '\r' && data[i + 1] != '\n')
    return true;
  return c == search.needle[0] && std::memcmp(data + i, search.needle, search.length) == 0;
}

std::size_t findPlain(const char* data, std::size_t from, std::size_t limit,
                      const SkipSearch& search) {
  for (std::size_t i = from; i < limit; ++i) {
    if (stopsAt(data, i, search))
      return i;
  }
  return limit;
}

// The first stop among the 64 bytes at data[i], or i + 64.  Candidates are
// checked against the whole needle.
std::size_t firstStop(const char* data, std::size_t i, StopMasks masks, const SkipSearch& search) {
  for (std::uint64_t bits = masks.odd | masks.candidates; bits != 0; bits &= bits - 1) {
    unsigned k = static_cast<unsigned>(__builtin_ctzll(bits));
    std::uint64_t bit = std::uint64_t{1} << k;
    if ((masks.odd & bit) != 0 || std::memcmp(data + i + k, search.needle, search.length) == 0)
      return i + k;
  }
  return i + maskBytes;
}

// The vector steps, 128 bytes each, from i up to the first in which
// something might stop the search, or to where fewer than 128 bytes are left
// before `limit`; returns that step.  Such a step is rare, and the usual one
// costs no bit mask at all.  Kept apart and free of calls, so that its
// constants stay in registers.
template <class V>
[[gnu::always_inline]] inline std::size_t quietSteps(const char* data, std::size_t i,
                                                     std::size_t limit,
                                                     const NeedleProbes& probes) {
  const VectorStops<V> stops(probes);
  while (i + 2 * maskBytes <= limit && stops.quiet(data + i))
    i += 2 * maskBytes;
  return i;
}

// Every step that might stop the search is looked at 64 bytes at a time
// with bit masks; the rest of the bytes, fewer than a step, one by one.
template <class V>
[[gnu::always_inline]] inline std::size_t findVector(
    const char* data, std::size_t from, std::size_t limit, const SkipSearch& search,
    std::size_t (*steps)(const char*, std::size_t, std::size_t, const NeedleProbes&)) {
  const VectorStops<V> stops(search.probes);
  std::size_t i = from;
  for (;;) {
    i = steps(data, i, limit, search.probes);
    if (i + 2 * maskBytes > limit)
      return findPlain(data, i, limit, search);
    for (std::size_t end = i + 2 * maskBytes; i < end; i += maskBytes) {
      std::size_t stop = firstStop(data, i, stops.at(data + i), search);
      if (stop < i + maskBytes)
        return stop;
    }
  }
}

[[gnu::noinline]] std::size_t steps16(const char* data, std::size_t i, std::size_t limit,
                                      const NeedleProbes& probes) {
  return quietSteps<Bytes16>(data, i, limit, probes);
}

std::size_t find16(const char* data, std::size_t from, std::size_t limit,
                   const SkipSearch& search) {
  return findVector<Bytes16>(data, from, limit, search, steps16);
}

#ifdef KELBRO_HAVE_WIDE_BYTES
[[gnu::noinline]] kelbroAvx2 std::size_t steps32(const char* data, std::size_t i, std::size_t limit,
                                                 const NeedleProbes& probes) {
  return quietSteps<Bytes32>(data, i, limit, probes);
}

[[gnu::noinline, gnu::flatten]] kelbroAvx2 std::size_t find32(const char* data, std::size_t from,
                                                              std::size_t limit,
                                                              const SkipSearch& search) {
  return findVector<Bytes32>(data, from, limit, search, steps32);
}

[[gnu::noinline]] kelbroAvx512 std::size_t steps64(const char* data, std::size_t i,
                                                   std::size_t limit, const NeedleProbes& probes) {
  return quietSteps<Bytes64>(data, i, limit, probes);
}

[[gnu::noinline, gnu::flatten]] kelbroAvx512 std::size_t find64(const char* data, std::size_t from,
                                                                std::size_t limit,
                                                                const SkipSearch& search) {
  return findVector<Bytes64>(data, from, limit, search, steps64);
}
#endif

}  // namespace

SkipSearch makeSkipSearch(const char* needle, std::size_t length) {
  SkipSearch search{needle, length, {0, length - 1, needle[0], needle[length - 1]}};
  // A date text reads "19th December, 2026".  The log holds the date lines
  // of many days, so the probes are the bytes that set one day of the year
  // apart from the others: the day's last digit, before its ordinal
  // suffix, and the month's capital.
  const char* blank = static_cast<const char*>(std::memchr(needle, ' ', length));
  if (blank != nullptr && blank - needle >= 3 && blank + 1 < needle + length) {
    search.probes.first = static_cast<std::size_t>(blank - needle) - 3;
    search.probes.second = static_cast<std::size_t>(blank - needle) + 1;
  }
  search.probes.firstByte = needle[search.probes.first];
  search.probes.secondByte = needle[search.probes.second];
  return search;
}

std::size_t findSkipStop(const char* data, std::size_t from, std::size_t limit,
                         const SkipSearch& search, ScanMethod method) {
  switch (runnableScanMethod(method)) {
    case ScanMethod::plain:
      break;
    case ScanMethod::vector16:
      return find16(data, from, limit, search);
#ifdef KELBRO_HAVE_WIDE_BYTES
    case ScanMethod::vector32:
      return find32(data, from, limit, search);
    case ScanMethod::vector64:
      return find64(data, from, limit, search);
#else
    case ScanMethod::vector32:
    case ScanMethod::vector64:
      break;
#endif
  }
  return findPlain(data, from, limit, search);
}
