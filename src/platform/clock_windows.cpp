/*
 * Reads local dates from Win32 calls, converting Unix seconds by way of FILETIME and UTC.
 */
#include <windows.h>

#include "platform/clock.h"

SystemDate readSystemDate() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return SystemDate{local.wYear, local.wMonth, local.wDay};
}

SystemDate localDateAt(long long seconds) {
  // FILETIME counts 100 ns steps from 1601, which is 11644473600 seconds before 1970, so second 0
  // becomes step 116444736000000000.
  unsigned long long steps = static_cast<unsigned long long>(seconds + 11644473600ll) * 10000000ull;
  FILETIME time{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
  SYSTEMTIME universal;
  SYSTEMTIME local;
  if (FileTimeToSystemTime(&time, &universal) == 0 ||
      SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local) == 0)
    return SystemDate{1970, 1, 1};
  return SystemDate{local.wYear, local.wMonth, local.wDay};
}

void pauseMilliseconds(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }
