#include "platform/task_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Every task runs exactly once, whatever their number, and all of them have
// finished when the call returns; with a task for the calling thread or
// with the calling thread waiting.
TEST(TaskThreads, RunsEachTaskOnceAndWaitsForAll) {
  for (bool waiting : {false, true}) {
    for (std::size_t count : {0u, 1u, 2u, 7u, 40u}) {
      SCOPED_TRACE(testing::Message() << (waiting ? "waiting, " : "") << count << " tasks");
      std::vector<std::atomic<int>> runs(count);
      auto task = [&](std::size_t k) { runs[k].fetch_add(1); };
      if (waiting)
        runTasksTogether(
            count, task, [] {}, 1);
      else
        runTasksTogether(count, task);
      for (std::size_t k = 0; k < count; ++k)
        EXPECT_EQ(runs[k].load(), 1) << "task " << k;
    }
  }
}

// The waiting thread is told again and again while a task runs: here the
// task runs until it has been told twice.  The bound only keeps a fault
// from hanging the suite.
TEST(TaskThreads, TellsTheWaitingThreadWhileTasksRun) {
  std::atomic<int> told{0};
  std::atomic<bool> sawTwo{false};
  runTasksTogether(
      1,
      [&](std::size_t) {
        auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (told.load() < 2 && std::chrono::steady_clock::now() < bound)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawTwo = told.load() >= 2;
      },
      [&] { told.fetch_add(1); }, 1);
  EXPECT_TRUE(sawTwo.load());
}

}  // namespace
