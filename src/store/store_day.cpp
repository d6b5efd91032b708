/*
 * Joins the figures of one day from two sources into the first. Each side numbers its callers by
 * its own list of names, so a caller's number from the second is turned into a name and then into
 * a number of the first.
 */
#include "store/store_day.h"

#include <algorithm>
#include <unordered_map>

#include "figures/figure_sums.h"

namespace {

// Names match exactly, so a difference in case makes another caller. A new name takes the next
// index: 3 when three are held.
std::uint32_t numberOf(std::vector<std::string>& names, const std::string& name) {
  auto found = std::find(names.begin(), names.end(), name);
  if (found != names.end())
    return static_cast<std::uint32_t>(found - names.begin());
  names.push_back(name);
  return static_cast<std::uint32_t>(names.size() - 1);
}

}  // namespace

void joinDayState(DayFigures& into, std::vector<std::string>& names, const DayFigures& more,
                  const std::vector<std::string>& moreNames) {
  // Sums are capped, not wrapped: 32000 + 1000 is stored as 32767.
  for (int k = 0; k < dayValueCount; ++k) {
    into.values[k] = static_cast<std::int16_t>(
        std::min<std::int32_t>(INT16_MAX, into.values[k] + more.values[k]));
    addCount(into.leftOutValues[k], more.leftOutValues[k]);
  }
  into.newUserNames.insert(into.newUserNames.end(), more.newUserNames.begin(),
                           more.newUserNames.end());
  for (std::uint32_t caller : more.leftOutCallers)
    noteLeftOutCaller(into, numberOf(names, moreNames[caller]));
  addCount(into.calls, more.calls);
  addCount(into.callsWithoutSpeed, more.callsWithoutSpeed);
  for (const SpeedCalls& speed : more.callsBySpeed)
    addCount(callsOf(into.callsBySpeed, speed.speed), speed.calls);
  for (int hour = 0; hour < hoursPerDay; ++hour) {
    addCount(into.callsByHour[hour], more.callsByHour[hour]);
    addCount(into.minutesByHour[hour], more.minutesByHour[hour]);
  }
  CallerPlaces places{};
  for (const CallerDay& caller : more.callers)
    addCallerFigures(figuresOf(into.callers, places, numberOf(names, moreNames[caller.caller])),
                     caller.figures);
  Session later = more.longestSession;
  // Without minutes the caller's number is left alone and never used as an index.
  if (later.minutes > 0)
    later.caller = numberOf(names, moreNames[later.caller]);
  takeLonger(into.longestSession, later);
  putInOrder(into, false);
}
