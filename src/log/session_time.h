// Log time stamps, the minutes between a login and its logout, and the
// node's busy percentage.
#pragma once

#include <algorithm>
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

// Saturating additions of minutes to a 16-bit total, composed into one
// function of the total before them: min(high, max(low, total + shift)).
// A clamp of a clamp is a clamp, so the logouts that a group of days or a
// stretch of the log owes are kept as one of these, and handed to each day
// at once, however many there were.
struct MinuteSum {
  std::int64_t shift;
  std::int64_t low;
  std::int64_t high;
};

constexpr MinuteSum noMinutes{0, INT16_MIN, INT16_MAX};

// One saturating addition of `minutes`, as addMinutes makes it.
constexpr MinuteSum minutesAdded(std::int64_t minutes) {
  return MinuteSum{minutes, INT16_MIN, INT16_MAX};
}

// `first`, then `then`.
inline MinuteSum composeMinutes(MinuteSum first, MinuteSum then) {
  auto clampTo = [&then](std::int64_t v) {
    return std::clamp(v + then.shift, then.low, then.high);
  };
  return MinuteSum{first.shift + then.shift, clampTo(first.low), clampTo(first.high)};
}

inline std::int16_t applyMinutes(MinuteSum sum, std::int16_t total) {
  return static_cast<std::int16_t>(std::clamp(total + sum.shift, sum.low, sum.high));
}

// Online minutes as a whole percentage of the open minutes, truncated toward
// zero and held in 16 bits.  `openHours` must not be 0.
std::int16_t computeBusyPercent(std::int16_t onlineMinutes, std::int8_t openHours);
