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
// Inline: the scans read one for every login and logout.
inline ClockTime parseClock(const char* line) {
  // Eight-bit arithmetic on purpose: any byte gives a time, however odd.
  ClockTime time;
  time.hour = static_cast<std::int8_t>((line[0] - 48) * 10 + (line[1] - 48));
  time.minute = static_cast<std::int8_t>((line[3] - 48) * 10 + (line[4] - 48));
  time.second = 0;
  return time;
}

// Minutes from `start` (a login) to `end` (its logout).  A logout hour below
// the login hour means the session ran past midnight.  Negative when the
// logout's minute lies before the login's within the same hour.  Inline for
// the scans, like parseClock.
inline std::int16_t minutesBetween(ClockTime start, ClockTime end) {
  std::int8_t h = 0;
  std::int8_t m = 0;
  std::int8_t s = 0;
  if (start.hour > end.hour) {
    // The logout lies on the next day: count to midnight, then past it.
    h = end.hour;
    m = end.minute;
    s = end.second;
    end.hour = 24;
    end.minute = 0;
    end.second = 0;
  }
  if (start.minute > end.minute) {
    h = static_cast<std::int8_t>(end.hour - start.hour + h - 1);
    m = static_cast<std::int8_t>(60 - start.minute + end.minute + m);
  } else {
    h = static_cast<std::int8_t>(end.hour - start.hour + h);
    m = static_cast<std::int8_t>(end.minute - start.minute + m);
  }
  if (start.second > end.second) {
    s = static_cast<std::int8_t>(60 - start.second + end.second + s);
    m = static_cast<std::int8_t>(m - 1);
  } else {
    s = static_cast<std::int8_t>(end.second - start.second + s);
  }
  return static_cast<std::int16_t>(h * 60 + m + s / 60);
}

// Online minutes as a whole percentage of the open minutes, truncated toward
// zero and held in 16 bits.  `openHours` must not be 0.
std::int16_t computeBusyPercent(std::int16_t onlineMinutes, std::int8_t openHours);
