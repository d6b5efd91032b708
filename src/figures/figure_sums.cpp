/*
 * Adds up one day's figures: saturating counts, a session's minutes, and the lists of callers and
 * speeds that grow as new ones are met. addOwnSession sends a logout's minutes to the day values,
 * the caller's entry, the hours and the longest session. Callers are found through placeOf, which
 * walks a short list backwards and turns to a hash table for a longer one. That table lives in a
 * CallerPlaces beside the list, and the two must be passed together.
 */
#include "figures/figure_sums.h"

#include <algorithm>

#include "figures/day_values.h"
#include "log/day_statistics.h"

// The sum is formed in 64 bits and only then clamped, so 2147483647 plus 5 stays 2147483647
// instead of wrapping.
void addCount(std::int32_t& total, std::int64_t n) {
  total = static_cast<std::int32_t>(std::clamp<std::int64_t>(total + n, INT32_MIN, INT32_MAX));
}

bool isClockTime(ClockTime time) {
  return time.hour >= 0 && time.hour < hoursPerDay && time.minute >= 0 && time.minute < 60;
}

void takeLonger(Session& longest, const Session& later) {
  if (later.minutes > longest.minutes)
    longest = later;
}

namespace {

// Lists up to this long are searched from their end.
constexpr std::size_t searchedCallers = 16;

std::size_t firstSlot(std::uint32_t caller, std::size_t mask) {
  // The mask picks the slot from the product's upper half, which works only while the table's
  // length is a power of two.
  return static_cast<std::size_t>((caller * 0x9e3779b97f4a7c15ull) >> 32) & mask;
}

// Expects a caller not yet in the table and at least one empty slot; in a full table the probe
// would never end.
void placeIn(std::vector<std::uint32_t>& slots, std::uint32_t caller, std::size_t place) {
  std::size_t mask = slots.size() - 1;
  std::size_t at = firstSlot(caller, mask);
  while (slots[at] != 0)
    at = (at + 1) & mask;
  slots[at] = static_cast<std::uint32_t>(place + 1);
}

// A table at least four times as long as the list, so that it is at most
// half full before it grows again.
void indexCallers(const std::vector<CallerDay>& callers, CallerPlaces& places) {
  std::size_t size = 64;
  // 17 callers need 68 slots and get 128; the table is built again at 64 callers, when 2 * 65
  // exceeds 128.
  while (size < 4 * callers.size())
    size *= 2;
  places.slots.assign(size, 0);
  for (std::size_t i = 0; i < callers.size(); ++i)
    placeIn(places.slots, callers[i].caller, i);
  places.indexed = callers.size();
}

std::size_t searchedPlace(std::vector<CallerDay>& callers, std::uint32_t caller) {
  for (std::size_t i = callers.size(); i-- > 0;) {
    if (callers[i].caller == caller)
      return i;
  }
  callers.push_back(CallerDay{caller, CallerFigures{}});
  return callers.size() - 1;
}

}  // namespace

void forgetPlaces(CallerPlaces& places) {
  std::vector<std::uint32_t>().swap(places.slots);
  places.indexed = 0;
}

std::size_t placeOf(std::vector<CallerDay>& callers, CallerPlaces& places, std::uint32_t caller) {
  if (callers.size() <= searchedCallers && places.slots.empty())
    return searchedPlace(callers, caller);
  // Only the lengths are compared, so a list renumbered or reordered at the same length goes
  // unnoticed unless forgetPlaces is called.
  if (places.indexed != callers.size() || 2 * (callers.size() + 1) > places.slots.size())
    indexCallers(callers, places);
  std::size_t mask = places.slots.size() - 1;
  std::size_t at = firstSlot(caller, mask);
  for (; places.slots[at] != 0; at = (at + 1) & mask) {
    std::size_t place = places.slots[at] - 1;
    if (callers[place].caller == caller)
      return place;
  }
  // The probe stopped at the first empty slot on this caller's path, just where a later search
  // will look.
  places.slots[at] = static_cast<std::uint32_t>(callers.size() + 1);
  callers.push_back(CallerDay{caller, CallerFigures{}});
  places.indexed = callers.size();
  return callers.size() - 1;
}

// The reference holds only until another caller is added, since the list may then move in memory.
CallerFigures& figuresOf(std::vector<CallerDay>& callers, CallerPlaces& places,
                         std::uint32_t caller) {
  return callers[placeOf(callers, places, caller)].figures;
}

std::int32_t& callsOf(std::vector<SpeedCalls>& speeds, std::uint32_t speed) {
  for (SpeedCalls& entry : speeds) {
    if (entry.speed == speed)
      return entry.calls;
  }
  speeds.push_back(SpeedCalls{speed, 0});
  return speeds.back().calls;
}

void noteLeftOutCaller(DayFigures& figures, std::uint32_t caller) {
  std::vector<std::uint32_t>& callers = figures.leftOutCallers;
  if (std::find(callers.begin(), callers.end(), caller) == callers.end())
    callers.push_back(caller);
}

void addOwnSession(DayFigures& figures, CallerPlaces& places, ClockTime login, ClockTime logout,
                   std::int32_t caller, bool keepCallers) {
  int minutes = minutesBetween(login, logout);
  addMinutes(figures.values[dayValueIndex(&DayStatistics::onlineMinutes)], minutes);
  // A negative caller leaves its minutes in the day's online minutes alone.
  if (caller < 0)
    return;
  std::uint32_t number = static_cast<std::uint32_t>(caller);
  if (keepCallers)
    figuresOf(figures.callers, places, number).minutes += minutes;
  spreadOverHours(login, logout, minutes,
                  [&figures](int hour, int n) { addCount(figures.minutesByHour[hour], n); });
  if (isClockTime(login) && isClockTime(logout))
    takeLonger(figures.longestSession, Session{minutes, number, login});
}

void putInOrder(DayFigures& figures, bool callersToo) {
  if (callersToo)
    std::sort(figures.callers.begin(), figures.callers.end(),
              [](const CallerDay& a, const CallerDay& b) { return a.caller < b.caller; });
  std::sort(figures.callsBySpeed.begin(), figures.callsBySpeed.end(),
            [](const SpeedCalls& a, const SpeedCalls& b) { return a.speed < b.speed; });
}
