/*
 * Asks the processor about wide vectors on the first call, keeping each answer in a thread-safe
 * function-local static.
 */
#include "platform/cpu_features.h"

bool cpuHasAvx2() {
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

bool cpuHasAvx512bw() {
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("avx512bw");
  return has;
#else
  return false;
#endif
}
