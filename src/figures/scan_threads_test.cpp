/*
 * Checks the clamp at both ends: 0 cores still give one thread, and 9 or 256 give 8.
 */
#include "figures/scan_threads.h"

#include <gtest/gtest.h>

namespace {

TEST(ScanThreads, OnePerProcessorUpToTheMost) {
  struct Case {
    unsigned cores;
    unsigned threads;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {7, 7}, {8, 8}, {9, 8}, {256, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cores);
    EXPECT_EQ(scanThreadsFor(c.cores), c.threads);
  }
}

}  // namespace
