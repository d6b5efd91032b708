/*
 * Does the arithmetic on a day's figures: saturating counts, composed minute sums, and lookups
 * that add a missing caller or speed. addOwnSession ties these together for one logout, and
 * putInOrder sorts the lists once adding is done.
 */
#include "log/figure_sums.h"

#include <algorithm>

#include "log/day_statistics.h"
#include "log/day_values.h"

void addCount(std::int32_t& total, std::int64_t n) {
  // The sum is formed in 64 bits, so it is clamped before it could wrap in 32.
  total = static_cast<std::int32_t>(std::clamp<std::int64_t>(total + n, INT32_MIN, INT32_MAX));
}

MinuteSum composeMinutes(MinuteSum first, MinuteSum then) {
  auto clampTo = [&then](std::int64_t v) {
    // The bounds of `first` pass through `then` like any total. With +10 and then -5 under the
    // 16-bit limits, the shift is 5 and the high bound 32762; a total of 32760 gives 32762, just
    // as 32767 - 5 does.
    return std::clamp(v + then.shift, then.low, then.high);
  };
  return MinuteSum{first.shift + then.shift, clampTo(first.low), clampTo(first.high)};
}

std::int16_t applyMinutes(MinuteSum sum, std::int16_t total) {
  return static_cast<std::int16_t>(std::clamp(total + sum.shift, sum.low, sum.high));
}

bool isClockTime(ClockTime time) {
  return time.hour >= 0 && time.hour < hoursPerDay && time.minute >= 0 && time.minute < 60;
}

void takeLonger(Session& longest, const Session& later) {
  if (later.minutes > longest.minutes)
    longest = later;
}

CallerFigures& figuresOf(std::vector<CallerDay>& callers, std::uint32_t caller) {
  // The reference returned points into the vector, so it holds only until another entry is added.
  for (std::size_t i = callers.size(); i-- > 0;) {
    if (callers[i].caller == caller)
      return callers[i].figures;
  }
  callers.push_back(CallerDay{caller, CallerFigures{}});
  return callers.back().figures;
}

std::int32_t& callsOf(std::vector<SpeedCalls>& speeds, std::uint32_t speed) {
  for (SpeedCalls& entry : speeds) {
    if (entry.speed == speed)
      return entry.calls;
  }
  speeds.push_back(SpeedCalls{speed, 0});
  return speeds.back().calls;
}

void addOwnSession(DayFigures& figures, ClockTime login, ClockTime logout, std::int32_t caller,
                   bool keepCallers) {
  int minutes = minutesBetween(login, logout);
  addMinutes(figures.values[dayValueIndex(&DayStatistics::onlineMinutes)], minutes);
  if (caller < 0)
    return;
  std::uint32_t number = static_cast<std::uint32_t>(caller);
  if (keepCallers)
    figuresOf(figures.callers, number).minutes += minutes;
  // A session from 10:50 to 11:15 gives 10 minutes to hour 10 and 15 to hour 11.
  spreadOverHours(login, logout, minutes,
                  [&figures](int hour, int n) { addCount(figures.minutesByHour[hour], n); });
  // A session with an impossible clock time adds its minutes above but cannot become the longest.
  if (isClockTime(login) && isClockTime(logout))
    takeLonger(figures.longestSession, Session{minutes, number, login});
}

void putInOrder(DayFigures& figures) {
  std::sort(figures.callers.begin(), figures.callers.end(),
            [](const CallerDay& a, const CallerDay& b) { return a.caller < b.caller; });
  std::sort(figures.callsBySpeed.begin(), figures.callsBySpeed.end(),
            [](const SpeedCalls& a, const SpeedCalls& b) { return a.speed < b.speed; });
}
