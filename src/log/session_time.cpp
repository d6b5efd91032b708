/*
 * Multiplies before dividing, so 312 minutes of 24 hours keep 31200 / 1440 = 21, then clamps to 16
 * bits.
 */
#include "log/session_time.h"

std::int16_t computeBusyPercent(std::int16_t onlineMinutes, std::int8_t openHours) {
  long openMinutes = static_cast<long>(openHours) * 60;
  long percent = 100L * onlineMinutes / openMinutes;
  if (percent > INT16_MAX)
    percent = INT16_MAX;
  if (percent < INT16_MIN)
    percent = INT16_MIN;
  return static_cast<std::int16_t>(percent);
}
