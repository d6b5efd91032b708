/*
 * Reads the local calendar date and pauses the calling thread through Win32.
 */
#include <windows.h>

#include "platform/clock.h"

SystemDate readSystemDate() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return SystemDate{local.wYear, local.wMonth, local.wDay};
}

void pauseMilliseconds(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }
