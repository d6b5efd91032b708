#include "log/skip_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const needle = "19th December, 2026";

// The vector methods this processor runs; 16-byte vectors run everywhere.
std::vector<ScanMethod> vectorMethods() {
  std::vector<ScanMethod> methods;
  for (ScanMethod method : allScanMethods) {
    if (method != ScanMethod::plain && scanMethodAvailable(method))
      methods.push_back(method);
  }
  return methods;
}

// Random text made of the pieces that matter to the search: line ends of
// both kinds, stray carriage returns, byte 26, the needle whole and in part,
// and lines from a few bytes to well past the long-line mark.
std::string randomText(std::mt19937& random, std::size_t size) {
  const char* pieces[] = {
      "\r\n",           "\n",        "\r",     "\x1A", needle,        "19th Dec",
      "December, 2026", "D       ,", "12:00 ", "x",    "CONNECT 2400"};
  std::string text;
  while (text.size() < size) {
    unsigned pick = random() % 40;
    if (pick < 11) {
      // Odd pieces stay rare, as in a real log, so that long quiet runs occur.
      if (pick >= 2 && pick <= 3 && random() % 8 != 0)
        continue;
      text += pieces[pick];
    } else if (pick < 13) {
      text.append(random() % 300, 'a' + static_cast<char>(random() % 26));
    } else {
      text += static_cast<char>('a' + random() % 26);
    }
  }
  text.resize(size);
  return text;
}

TEST(SkipSearch, VectorAndPlainFindTheSameStops) {
  SkipSearch search = makeSkipSearch(needle, std::strlen(needle));
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    std::string text = randomText(random, 200 + random() % 3000);
    std::size_t readable = text.size();
    text.append(search.length + 64, 'z');  // bytes past the limit must be readable
    std::size_t limit = readable - 1;
    std::size_t from = random() % (limit / 2 + 1);
    for (ScanMethod method : vectorMethods()) {
      for (std::size_t at = from; at < limit;) {
        SCOPED_TRACE("round " + std::to_string(round) + " at " + std::to_string(at) + ", " +
                     scanMethodName(method));
        std::size_t plain = findSkipStop(text.data(), at, limit, search, ScanMethod::plain);
        std::size_t vector = findSkipStop(text.data(), at, limit, search, method);
        ASSERT_EQ(vector, plain);
        if (plain == limit)
          break;
        // Go on after the stop, as the scan does once it has dealt with it.
        at = plain + 1;
      }
    }
  }
}

// Each kind of stop, alone in a long quiet stretch, wherever it falls in
// the vector steps.
TEST(SkipSearch, EveryMethodStopsAtEachKindOfStop) {
  struct Case {
    const char* name;
    std::string stop;
    std::size_t offset;  // of the stop in `stop`
  };
  const Case cases[] = {
      {"the needle", needle, 0},
      {"the needle in the second read of a long line", std::string(300, 'a') + needle, 300},
      {"a carriage return inside a line", "ab\rcd", 2},
      {"a carriage return before another", "\r\r\n", 0},
      {"a byte 26", "\x1a", 0},
  };
  SkipSearch search = makeSkipSearch(needle, std::strlen(needle));
  std::vector<ScanMethod> methods = vectorMethods();
  methods.push_back(ScanMethod::plain);
  for (const Case& c : cases) {
    for (std::size_t at : {0u, 1u, 63u, 64u, 127u, 200u, 1000u}) {
      std::string text;
      while (text.size() + 40 < at)
        text += "12:00 Sent: FILE.ZIP 1234 bytes, 9 cps\r\n";
      text.append(at - text.size(), 'x');
      text += c.stop + "\r\n" + std::string(500, 'y');
      std::size_t limit = text.size();
      text.append(search.length, 'z');
      for (ScanMethod method : methods) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at) + ", " +
                     scanMethodName(method));
        EXPECT_EQ(findSkipStop(text.data(), 0, limit, search, method), at + c.offset);
      }
    }
  }
}

TEST(SkipSearch, PassesLinesOfAnyLength) {
  SkipSearch search = makeSkipSearch(needle, std::strlen(needle));
  std::string text = "short\r\n" + std::string(4000, 'a') + "\r\n" + "18th December, 2026\r\n";
  std::size_t limit = text.size();
  text.append(search.length, 'z');
  std::vector<ScanMethod> methods = vectorMethods();
  methods.push_back(ScanMethod::plain);
  for (ScanMethod method : methods) {
    SCOPED_TRACE(scanMethodName(method));
    EXPECT_EQ(findSkipStop(text.data(), 0, limit, search, method), limit);
  }
}

}  // namespace
