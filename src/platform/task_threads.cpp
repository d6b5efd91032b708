#include "platform/task_threads.h"

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define KELBRO_HAVE_THREADS 0
#else
#define KELBRO_HAVE_THREADS 1
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#endif

namespace {

#if KELBRO_HAVE_THREADS
// Starts task(0) ... task(count - 1) on threads of their own, each then
// calling `done`, as far as the system starts threads; returns how many
// it started.
std::size_t startTasks(std::vector<std::thread>& threads, std::size_t count,
                       const std::function<void(std::size_t)>& task,
                       const std::function<void()>& done) {
  threads.reserve(count);
  try {
    for (std::size_t k = threads.size(); k < count; ++k) {
      threads.emplace_back([&task, &done, k] {
        task(k);
        done();
      });
    }
  } catch (const std::system_error&) {
    // No more threads: the caller runs the rest.
  }
  return threads.size();
}
#endif

}  // namespace

void runTasksTogether(std::size_t count, const std::function<void(std::size_t)>& task) {
  std::size_t started = 0;
#if KELBRO_HAVE_THREADS
  std::vector<std::thread> threads;
  const std::function<void()> nothing = [] {};
  if (count > 1)
    started = startTasks(threads, count - 1, task, nothing);
#endif
  for (std::size_t k = started; k < count; ++k)
    task(k);
#if KELBRO_HAVE_THREADS
  for (std::thread& thread : threads)
    thread.join();
#endif
}

void runTasksTogether(std::size_t count, const std::function<void(std::size_t)>& task,
                      const std::function<void()>& whileWaiting, int periodMs) {
  std::size_t started = 0;
#if KELBRO_HAVE_THREADS
  std::mutex mutex;
  std::condition_variable finished;
  std::size_t running = 0;
  std::vector<std::thread> threads;
  const std::function<void()> done = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    --running;
    finished.notify_one();
  };
  {
    // Held while the threads start, so that none is counted done before
    // it is counted running.
    std::unique_lock<std::mutex> lock(mutex);
    started = startTasks(threads, count, task, done);
    running = started;
    while (
        !finished.wait_for(lock, std::chrono::milliseconds(periodMs), [&] { return running == 0; }))
      whileWaiting();
  }
#endif
  for (std::size_t k = started; k < count; ++k)
    task(k);
#if KELBRO_HAVE_THREADS
  for (std::thread& thread : threads)
    thread.join();
#endif
}
