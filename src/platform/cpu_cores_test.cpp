#include "platform/cpu_cores.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// A process confined to one processor, as `taskset -c N` starts it, counts
// that one alone; given its processors back, it counts them all again.
TEST(CpuCores, CountsTheProcessorsTheProcessMayUse) {
  unsigned all = usableCpuCores();
  EXPECT_GE(all, 1u);
#if defined(__linux__)
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int first = 0;
  while (!CPU_ISSET(first, &allowed))
    ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  unsigned confined = usableCpuCores();
  ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(confined, 1u);
  EXPECT_EQ(usableCpuCores(), static_cast<unsigned>(CPU_COUNT(&allowed)));
#else
  GTEST_SKIP() << "confining a process to one processor is tested on Linux";
#endif
}

}  // namespace
