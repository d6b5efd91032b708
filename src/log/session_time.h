// Log time stamps, the minutes between a login and its logout, and the
// node's busy percentage.
#pragma once

#include <cstdint>

struct ClockTime {
  std::int8_t second;
  std::int8_t minute;
  std::int8_t hour;
};

// The HH:MM time stamp in columns 0 to 4 of a log line.  Other characters
// enter the arithmetic with their codes, as the log holds them.  `line` must
// have at least five readable bytes (the scanner's line slots always do).
ClockTime parseClock(const char* line);

// Minutes from `start` (a login) to `end` (its logout).  A logout hour below
// the login hour means the session ran past midnight.  Negative when the
// logout's minute lies before the login's within the same hour.
std::int16_t minutesBetween(ClockTime start, ClockTime end);

// Online minutes as a whole percentage of the open minutes, truncated toward
// zero and held in 16 bits.  `openHours` must not be 0.
std::int16_t computeBusyPercent(std::int16_t onlineMinutes, std::int8_t openHours);
