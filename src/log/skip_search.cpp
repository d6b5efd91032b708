#include "log/skip_search.h"

#include <cstring>

#include "log/scan_widths.h"

// The search looks at every position for two adjacent bytes of the needle,
// the second of them right after either the first or a carriage return: in
// a needle that carriage returns split, the probe byte after them is then
// still found, and the rest is checked around it with the carriage returns
// passed over.  A log whose lines end in CR LF has no carriage return before
// a letter or a digit, so the probes alone rule out almost every place.

namespace {

// What the search finds at position i.
struct Stop {
  bool found;
  std::size_t at;
};

constexpr Stop noStop{false, 0};

// Whether the needle, carriage returns passed over, stands with its byte
// first + 1 at data[next]; where it begins if so.  A needle cut off by the
// start of the data or by `end` counts as found.
Stop needleAround(const char* data, std::size_t next, std::size_t end, const SkipSearch& search) {
  const char* needle = search.needle;
  std::size_t j = next;
  for (std::size_t t = search.probes.first + 1; t-- > 0;) {
    do {
      if (j == 0)
        return Stop{true, 0};
      --j;
    } while (data[j] == '\r');
    if (data[j] != needle[t])
      return noStop;
  }
  std::size_t start = j;
  j = next + 1;
  for (std::size_t t = search.probes.first + 2; t < search.length; ++t, ++j) {
    while (j < end && data[j] == '\r')
      ++j;
    if (j == end)
      break;
    if (data[j] != needle[t])
      return noStop;
  }
  return Stop{true, start};
}

// The stop at position i, whose probe bytes stand in place (see
// byte_masks.h).
Stop stopAt(const char* data, std::size_t i, std::size_t limit, const SkipSearch& search) {
  return needleAround(data, i + 1, limit + search.length, search);
}

bool mayStopAt(const char* data, std::size_t i, const SkipSearch& search) {
  char c = data[i];
  return data[i + 1] == search.probes.nextByte && (c == search.probes.firstByte || c == '\r');
}

std::size_t stopFrom(Stop stop, std::size_t from) { return stop.at > from ? stop.at : from; }

// The positions from `start` on, one by one; a needle that begins before
// `from`, where the search began, stops it at `from`.
std::size_t findPlain(const char* data, std::size_t start, std::size_t from, std::size_t limit,
                      const SkipSearch& search) {
  for (std::size_t i = start; i < limit; ++i) {
    if (!mayStopAt(data, i, search))
      continue;
    Stop stop = stopAt(data, i, limit, search);
    if (stop.found)
      return stopFrom(stop, from);
  }
  return limit;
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
    // A needle found in the last bytes may begin in the steps before them.
    if (i + 2 * maskBytes > limit)
      return findPlain(data, i, from, limit, search);
    for (std::size_t end = i + 2 * maskBytes; i < end; i += maskBytes) {
      for (std::uint64_t bits = stops.at(data + i); bits != 0; bits &= bits - 1) {
        Stop stop = stopAt(data, i + static_cast<unsigned>(__builtin_ctzll(bits)), limit, search);
        if (stop.found)
          return stopFrom(stop, from);
      }
    }
  }
}

// The quiet steps at each vector width, a function of their own.
struct QuietStepsScan {
  using Function = std::size_t (*)(const char* data, std::size_t i, std::size_t limit,
                                   const NeedleProbes& probes);
  template <class V>
  [[gnu::always_inline]] static inline std::size_t run(const char* data, std::size_t i,
                                                       std::size_t limit,
                                                       const NeedleProbes& probes) {
    return quietSteps<V>(data, i, limit, probes);
  }
};

// The search at each width.
struct FindScan {
  using Function = std::size_t (*)(const char* data, std::size_t from, std::size_t limit,
                                   const SkipSearch& search);
  template <class Width>
  [[gnu::always_inline]] static inline std::size_t run(const char* data, std::size_t from,
                                                       std::size_t limit,
                                                       const SkipSearch& search) {
    if constexpr (isOneByte<Width>)
      return findPlain(data, from, from, limit, search);
    else
      return findVector<Width>(data, from, limit, search, scanBuild<QuietStepsScan, Width>);
  }
};

}  // namespace

SkipSearch makeSkipSearch(const char* needle, std::size_t length) {
  SkipSearch search{needle, length, {0, needle[0], needle[1]}};
  // A date text reads "19th December, 2026".  The log holds the date lines
  // of many days, so the probes are the last digit of the day and the
  // first letter of its ordinal suffix ("9t"): only the days with that last
  // digit share them, and nothing but a date has a digit before "st", "nd",
  // "rd" or "th" as a rule.
  const char* blank = static_cast<const char*>(std::memchr(needle, ' ', length));
  if (blank != nullptr && blank - needle >= 3)
    search.probes.first = static_cast<std::size_t>(blank - needle) - 3;
  search.probes.firstByte = needle[search.probes.first];
  search.probes.nextByte = needle[search.probes.first + 1];
  return search;
}

std::size_t findSkipStop(const char* data, std::size_t from, std::size_t limit,
                         const SkipSearch& search, ScanMethod method) {
  return scanFor<FindScan>(method)(data, from, limit, search);
}
