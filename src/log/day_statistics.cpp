/*
 * Defines the connect speeds and the saturating arithmetic for the day's 16-bit counters.
 */
#include "log/day_statistics.h"

#include <cstdint>

const std::int32_t ConnectSpeedTable[connectSpeedCount] = {
    0,     300,   1200,  2400,  4800,  7200,  9600,  12000, 14400, 16800,
    19200, 21600, 24000, 26400, 28800, 31200, 33600, 38400, 57600, 115200};

void countOne(std::int16_t& counter) {
  if (counter < INT16_MAX)
    ++counter;
}

void addMinutes(std::int16_t& total, int minutes) {
  // Summed as int before narrowing: 32760 + 10 gives 32770, then 32767.
  int sum = total + minutes;
  if (sum > INT16_MAX)
    sum = INT16_MAX;
  if (sum < INT16_MIN)
    sum = INT16_MIN;
  total = static_cast<std::int16_t>(sum);
}
