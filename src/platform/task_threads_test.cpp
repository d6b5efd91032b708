#include "platform/task_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Every task runs exactly once, whatever their number, and all of them have
// finished when the call returns.
TEST(TaskThreads, RunsEachTaskOnceAndWaitsForAll) {
  for (std::size_t count : {0u, 1u, 2u, 7u, 40u}) {
    SCOPED_TRACE(count);
    std::vector<std::atomic<int>> runs(count);
    runTasksTogether(count, [&](std::size_t k) { runs[k].fetch_add(1); });
    for (std::size_t k = 0; k < count; ++k)
      EXPECT_EQ(runs[k].load(), 1) << "task " << k;
  }
}

}  // namespace
