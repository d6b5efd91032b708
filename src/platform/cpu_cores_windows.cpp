/*
 * Counts the affinity mask's set bits, or else takes the system's number.
 */
#include <windows.h>

#include "platform/cpu_cores.h"

unsigned usableCpuCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  // A process with threads in several processor groups gets a mask of 0.
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0)
    return static_cast<unsigned>(__builtin_popcountll(process));
  // The number the C++ library's hardware_concurrency gives there.
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}
