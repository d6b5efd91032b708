/*
 * Prefers the Linux affinity mask's count over the library's general one.
 */
#include <sched.h>

#include <thread>

#include "platform/cpu_cores.h"

unsigned usableCpuCores() {
#if defined(__linux__)
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
    return static_cast<unsigned>(CPU_COUNT(&cores));
#endif
  unsigned all = std::thread::hardware_concurrency();
  // hardware_concurrency returns 0 when it cannot tell.
  return all > 0 ? all : 1;
}
