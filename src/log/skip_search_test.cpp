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
      // One draw after the other: the order of a call's arguments differs
      // between targets, and every build must test the same text.
      char letter = static_cast<char>('a' + random() % 26);
      text.append(random() % 300, letter);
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
      {"the needle split by a carriage return", "19th Dec\rember, 2026", 0},
      {"the needle split between its probe bytes", "19\r\rth December, 2026", 0},
      {"the needle split before its probe bytes", "1\r9th December, 2026", 0},
      {"the needle split at each byte",
       "\r1\r9\rt\rh\r \rD\re\rc\re\rm\rb\re\rr\r,\r \r2\r0\r2\r6\r", 1},
      {"the needle after stray carriage returns", "ab\rcd\r\r\n12:00 19th December, 2026", 14},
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

// Nothing else stops the search: carriage returns and bytes 26, and parts
// of the needle that no dropped byte could make whole, the probe bytes
// among them.
TEST(SkipSearch, PassesWhatCannotHideTheNeedle) {
  const char* const passed[] = {
      "\x1a",
      "19th\x1a December, 2026",
      "9\x1ath December, 2026",
      "ab\rcd",
      "\r\r\n",
      "19\n",
      "19th Dec",
      "December, 2026",
      "9th December, 2026",
      "29th December",
      "19th December, 202",
      "19th Dec\nember, 2026",
      "19th Decembre, 2026",
      "19 th December, 2026",
      "\rth December, 2026",
  };
  SkipSearch search = makeSkipSearch(needle, std::strlen(needle));
  std::vector<ScanMethod> methods = vectorMethods();
  methods.push_back(ScanMethod::plain);
  for (const char* piece : passed) {
    std::string text = "12:00 " + std::string(300, 'y');
    for (int i = 0; i < 20; ++i)
      text += "12:00 " + std::string(piece) + "\r\n" + std::string(i * 7, 'y') + "\r\n";
    std::size_t limit = text.size();
    text.append(search.length, 'z');
    for (ScanMethod method : methods) {
      SCOPED_TRACE(std::string(piece) + ", " + scanMethodName(method));
      EXPECT_EQ(findSkipStop(text.data(), 0, limit, search, method), limit);
    }
  }
}

// A needle that may go on beyond the bytes the search may look at, or
// begin before the first, cannot be ruled out.
TEST(SkipSearch, StopsWhereTheNeedleMayGoOnOutOfSight) {
  SkipSearch search = makeSkipSearch(needle, std::strlen(needle));
  std::vector<ScanMethod> methods = vectorMethods();
  methods.push_back(ScanMethod::plain);
  std::string atStart = "9th December, 2026\r\n" + std::string(400, 'y');
  std::string beyond = std::string(400, 'y') + "19th Dec" + std::string(40, '\r') + "ember";
  for (ScanMethod method : methods) {
    SCOPED_TRACE(scanMethodName(method));
    EXPECT_EQ(findSkipStop(atStart.data(), 0, atStart.size() - search.length, search, method), 0u);
    EXPECT_EQ(findSkipStop(beyond.data(), 0, beyond.size() - search.length, search, method), 400u);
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
