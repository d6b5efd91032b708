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
    std::size_t lineStart = from - random() % (from + 1) % 200;
    for (ScanMethod method : vectorMethods()) {
      std::size_t plainStart = lineStart;
      std::size_t vectorStart = lineStart;
      for (std::size_t at = from; at < limit;) {
        SCOPED_TRACE("round " + std::to_string(round) + " at " + std::to_string(at) + ", " +
                     scanMethodName(method));
        std::size_t plain =
            findSkipStop(text.data(), at, limit, plainStart, search, ScanMethod::plain);
        std::size_t vector = findSkipStop(text.data(), at, limit, vectorStart, search, method);
        ASSERT_EQ(vector, plain);
        ASSERT_EQ(vectorStart, plainStart);
        if (plain == limit)
          break;
        // Go on after the stop, as the scan does once it has dealt with it.
        at = plain + 1;
        if (text[plain] == '\n')
          plainStart = vectorStart = at;
      }
    }
  }
}

TEST(SkipSearch, StopsWhereALineGrowsLong) {
  SkipSearch search = makeSkipSearch(needle, std::strlen(needle));
  std::string text = "short\r\n" + std::string(400, 'a') + "\r\n";
  text.append(64, 'z');
  std::vector<ScanMethod> methods = vectorMethods();
  methods.push_back(ScanMethod::plain);
  for (ScanMethod method : methods) {
    std::size_t lineStart = 0;
    EXPECT_EQ(findSkipStop(text.data(), 0, 400, lineStart, search, method), 7 + skipLongLine);
    EXPECT_EQ(lineStart, 7u);
  }
}

}  // namespace
