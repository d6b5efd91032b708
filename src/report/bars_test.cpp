/*
 * Pins the scaling of bar in both styles: exact fits, fractions, the smallest sliver, values of 0
 * or less, and a value above the highest.
 */
#include "report/bars.h"

#include <gtest/gtest.h>

namespace {

TEST(Bars, ScaleToTheHighestInEighthsOrWholeColumns) {
  struct Case {
    std::int64_t value;
    std::int64_t highest;
    int width;
    BarStyle style;
    const char* expected;
  };
  // For 1 of 1000 in 2 columns of blocks the division gives 16 / 1000 = 0 steps, which bar raises
  // to 1.
  const Case cases[] = {
      {10, 10, 4, BarStyle::hashes, "####"},
      {5, 10, 4, BarStyle::hashes, "##"},
      {1, 1000, 4, BarStyle::hashes, "#"},  // a sliver, not nothing
      {0, 10, 4, BarStyle::hashes, ""},
      {-3, 10, 4, BarStyle::hashes, ""},
      {10, 10, 2, BarStyle::blocks, "\u2588\u2588"},
      {9, 16, 2, BarStyle::blocks, "\u2588\u258F"},  // 9 eighths
      {1, 1000, 2, BarStyle::blocks, "\u258F"},
      {20, 10, 2, BarStyle::hashes, "##"},  // never beyond the width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.highest));
    EXPECT_EQ(bar(c.value, c.highest, c.width, c.style), c.expected);
  }
}

}  // namespace
