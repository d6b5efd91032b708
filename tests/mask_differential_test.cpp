// Every mask the scans take from the raw bytes, the plain build against the
// build of every width this processor runs, over random windows full of
// what the masks look for: line feeds, carriage returns (with and without a
// line feed after them), bytes 0 and 26, lines marked at the event column,
// date digits, the bytes of " entered" and bytes above 127.  A vector fault
// shows here as the mask, the window and the bits that differ, where the
// scans' own tests would only see a day's figures go wrong.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "figures/figure_masks.h"
#include "log/byte_masks.h"
#include "log/scan_widths.h"

namespace {

// Room for the masks' reach beyond their 64 bytes, and for the stops' two
// steps.
constexpr std::size_t windowBytes = 2 * maskBytes + lineMaskReach + figureMaskReach;

// Each mask kind as a scan of scan_widths.h, so that each width's build
// runs with its instructions; every answer as words to compare.
using Words = std::vector<std::uint64_t>;

struct LineMasksScan {
  using Function = Words (*)(const char* p);
  template <class Width>
  [[gnu::always_inline]] static inline Words run(const char* p) {
    LineMasks m = LineMasksOf<Width>::at(p);
    return {m.lineFeeds, m.odd, m.marked};
  }
};

struct NonzeroStepsScan {
  using Function = Words (*)(const char* p);
  template <class Width>
  [[gnu::always_inline]] static inline Words run(const char* p) {
    std::uint64_t words[stepsPerNonzeroTest];
    __builtin_memcpy(words, p, sizeof words);
    return {LineMasksOf<Width>::nonzeroSteps(words)};
  }
};

struct QuietMasksScan {
  using Function = Words (*)(const char* p);
  template <class Width>
  [[gnu::always_inline]] static inline Words run(const char* p) {
    QuietMasks m = FigureMasksOf<Width>::quiet(p);
    return {m.lineFeeds, m.odd, m.dateLines};
  }
};

struct ReadMasksScan {
  using Function = Words (*)(const char* p);
  template <class Width>
  [[gnu::always_inline]] static inline Words run(const char* p) {
    ReadMasks m = FigureMasksOf<Width>::line(p);
    return {m.lineFeeds, m.odd, m.entered};
  }
};

// The skip search's stops for the probes "9t", which have no plain build
// of their own: the plain one is written out here.
constexpr NeedleProbes probes{2, '9', 't'};

struct SkipStopsScan {
  using Function = Words (*)(const char* p);
  template <class Width>
  [[gnu::always_inline]] static inline Words run(const char* p) {
    if constexpr (isOneByte<Width>) {
      std::uint64_t bits = 0;
      for (unsigned i = 0; i < maskBytes; ++i) {
        if (p[i + 1] == probes.nextByte && (p[i] == probes.firstByte || p[i] == '\r'))
          bits |= std::uint64_t{1} << i;
      }
      bool quiet = true;
      for (unsigned i = 0; i < 2 * maskBytes; ++i)
        quiet =
            quiet && !(p[i + 1] == probes.nextByte && (p[i] == probes.firstByte || p[i] == '\r'));
      return {bits, quiet};
    } else {
      const VectorStops<Width> stops(probes);
      return {stops.at(p), stops.quiet(p)};
    }
  }
};

// The bytes a window is made of: mostly the ones the masks look for.
const char interesting[] = {'\n', '\r', '\0',       26,         '-',        '9', 'L',
                            '1',  '5',  ' ',        'e',        'n',        'd', 't',
                            'C',  'a',  char(0x80), char(0xff), char(0xb0), '\t'};

std::string randomWindow(std::mt19937_64& random) {
  std::string window(windowBytes, ' ');
  std::uniform_int_distribution<int> pick(0, 99);
  for (char& c : window) {
    int r = pick(random);
    if (r < 60)
      c = interesting[static_cast<std::size_t>(r) % sizeof interesting];
    else
      c = static_cast<char>(random());
  }
  // Marked lines, " entered" and CR LF line ends at random places.
  for (int k = 0; k < 4; ++k) {
    std::size_t at = random() % (windowBytes - 16);
    switch (random() % 4) {
      case 0:
        window[at] = '\n';
        window[at + eventColumn + 1] = "-9L1"[random() % 4];
        break;
      case 1:
        window.replace(at, 8, " entered");
        break;
      case 2:
        window.replace(at, 2, "\r\n");
        break;
      default:
        window.replace(at, 3, "9th");
        break;
    }
  }
  return window;
}

std::string bitsText(std::uint64_t bits) {
  std::string text;
  for (unsigned k = 0; k < 64; ++k)
    text += (bits >> k & 1) != 0 ? '1' : '.';
  return text;
}

std::string windowText(const std::string& window) {
  std::string text;
  char hex[4];
  for (unsigned char c : window) {
    std::snprintf(hex, sizeof hex, "%02x ", c);
    text += hex;
  }
  return text;
}

struct MaskKind {
  const char* name;
  const char* const* fields;
  Words (*plain)(const char*);
  Words (*of)(ScanMethod method, const char*);
};

template <class Scan>
Words plainOf(const char* p) {
  return scanBuild<Scan, OneByte>(p);
}

template <class Scan>
Words buildOf(ScanMethod method, const char* p) {
  return scanFor<Scan>(method)(p);
}

const char* const lineFields[] = {"lineFeeds", "odd", "marked"};
const char* const stepFields[] = {"nonzero steps"};
const char* const quietFields[] = {"lineFeeds", "odd", "dateLines"};
const char* const readFields[] = {"lineFeeds", "odd", "entered"};
const char* const stopFields[] = {"stops", "quiet"};

const MaskKind maskKinds[] = {
    {"LineMasks", lineFields, plainOf<LineMasksScan>, buildOf<LineMasksScan>},
    {"nonzeroSteps", stepFields, plainOf<NonzeroStepsScan>, buildOf<NonzeroStepsScan>},
    {"QuietMasks", quietFields, plainOf<QuietMasksScan>, buildOf<QuietMasksScan>},
    {"ReadMasks", readFields, plainOf<ReadMasksScan>, buildOf<ReadMasksScan>},
    {"VectorStops", stopFields, plainOf<SkipStopsScan>, buildOf<SkipStopsScan>},
};

std::vector<ScanMethod> vectorMethodsHere() {
  std::vector<ScanMethod> methods;
  for (ScanMethod method : allScanMethods) {
    if (method != ScanMethod::plain && scanMethodAvailable(method))
      methods.push_back(method);
  }
  return methods;
}

// The first field that differs, with the window it came from; empty when
// every field agrees.
std::string difference(const MaskKind& kind, const Words& plain, const Words& vector,
                       const std::string& window, std::size_t at) {
  for (std::size_t f = 0; f < plain.size(); ++f) {
    if (plain[f] != vector[f])
      return std::string(kind.fields[f]) + " at offset " + std::to_string(at) + "\n  plain  " +
             bitsText(plain[f]) + "\n  vector " + bitsText(vector[f]) + "\n  window " +
             windowText(window.substr(at, maskBytes + 1));
  }
  return "";
}

TEST(MaskDifferential, EveryWidthGivesThePlainMasks) {
  std::mt19937_64 random(23);
  std::vector<ScanMethod> methods = vectorMethodsHere();
  for (int round = 0; round < 4000; ++round) {
    std::string window = randomWindow(random);
    // Every offset in the first step, so that the vectors meet the bytes at
    // every place within them.
    std::size_t at = static_cast<std::size_t>(round) % maskBytes;
    const char* p = window.data() + at;
    for (const MaskKind& kind : maskKinds) {
      Words plain = kind.plain(p);
      for (ScanMethod method : methods) {
        std::string diff = difference(kind, plain, kind.of(method, p), window, at);
        ASSERT_EQ(diff, "") << kind.name << ", " << scanMethodName(method) << ", round " << round;
      }
    }
  }
}

// The step masks' words: zero or not in every pattern, and with only a
// high or a low bit set, which a fold that loses bits would miss.
TEST(MaskDifferential, NonzeroStepsOfEveryPattern) {
  std::vector<ScanMethod> methods = vectorMethodsHere();
  const std::uint64_t oneBits[] = {1, std::uint64_t{1} << 63, std::uint64_t{1} << 31, 0x100};
  for (unsigned pattern = 0; pattern < 256; ++pattern) {
    for (std::uint64_t bit : oneBits) {
      std::uint64_t words[stepsPerNonzeroTest];
      for (unsigned k = 0; k < stepsPerNonzeroTest; ++k)
        words[k] = (pattern >> k & 1) != 0 ? bit : 0;
      const char* p = reinterpret_cast<const char*>(words);
      EXPECT_EQ(plainOf<NonzeroStepsScan>(p), Words{pattern});
      for (ScanMethod method : methods)
        EXPECT_EQ(buildOf<NonzeroStepsScan>(method, p), Words{pattern})
            << scanMethodName(method) << ", pattern " << pattern;
    }
  }
}

}  // namespace
