#include "platform/task_threads.h"

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define KELBRO_HAVE_THREADS 0
#else
#define KELBRO_HAVE_THREADS 1
#include <system_error>
#include <thread>
#include <vector>
#endif

void runTasksTogether(std::size_t count, const std::function<void(std::size_t)>& task) {
  std::size_t started = 0;
#if KELBRO_HAVE_THREADS
  std::vector<std::thread> threads;
  threads.reserve(count);
  try {
    // The calling thread takes the last task itself.
    for (; started + 1 < count; ++started)
      threads.emplace_back(task, started);
  } catch (const std::system_error&) {
    // No more threads: the rest run here.
  }
#endif
  for (std::size_t k = started; k < count; ++k)
    task(k);
#if KELBRO_HAVE_THREADS
  for (std::thread& thread : threads)
    thread.join();
#endif
}
