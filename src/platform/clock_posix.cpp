/*
 * Turns Unix times into local calendar dates with localtime_r, and sleeps with nanosleep.
 */
#include <ctime>

#include "platform/clock.h"

SystemDate readSystemDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0.
  return SystemDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

SystemDate localDateAt(long long seconds) {
  std::time_t at = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&at, &local);
  return SystemDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void pauseMilliseconds(int milliseconds) {
  // 1500 ms becomes 1 s and 500000000 ns, since tv_nsec must stay below a billion.
  timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  // A signal cuts the pause short; sleep the rest.
  while (nanosleep(&left, &left) != 0) {
  }
}
