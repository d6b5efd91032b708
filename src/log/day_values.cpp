/*
 * Numbers the day's figures in one run, so that they can be reached by index as well as by member,
 * with both directions of the mapping resting on the same two tables.
 */
#include "log/day_values.h"

namespace {

// The single counters in the record's order, with loginsBySpeed standing
// between newFileChecks and logins.
std::int16_t DayStatistics::*const beforeSpeeds[] = {
    &DayStatistics::onlineMinutes, &DayStatistics::downloads, &DayStatistics::uploads,
    &DayStatistics::newFileChecks};
std::int16_t DayStatistics::*const afterSpeeds[] = {
    &DayStatistics::logins,          &DayStatistics::sysopPages, &DayStatistics::sysopChats,
    &DayStatistics::messagesEntered, &DayStatistics::newUsers,   &DayStatistics::doorsOpened,
    &DayStatistics::iemsiLogins,     &DayStatistics::busyPercent};

constexpr int before = sizeof beforeSpeeds / sizeof beforeSpeeds[0];
constexpr int after = sizeof afterSpeeds / sizeof afterSpeeds[0];
// 4 + 20 + 8 makes 32: the speeds take 4 to 23, and `logins` is 24.
static_assert(before + connectSpeedCount + after == dayValueCount);

}  // namespace

int dayValueIndex(std::int16_t DayStatistics::*counter) {
  for (int k = 0; k < before; ++k) {
    if (beforeSpeeds[k] == counter)
      return k;
  }
  for (int k = 0; k < after; ++k) {
    if (afterSpeeds[k] == counter)
      return before + connectSpeedCount + k;
  }
  return -1;
}

int speedValueIndex(int speed) { return before + speed; }

// `k` must lie in 0 to dayValueCount - 1; 30, for instance, is afterSpeeds[6], iemsiLogins.
std::int16_t& dayValue(DayStatistics& stats, int k) {
  if (k < before)
    return stats.*beforeSpeeds[k];
  if (k < before + connectSpeedCount)
    return stats.loginsBySpeed[k - before];
  return stats.*afterSpeeds[k - before - connectSpeedCount];
}

std::int16_t dayValue(const DayStatistics& stats, int k) {
  // The cast only borrows the other overload's lookup: the value is copied out and nothing is
  // written.
  return dayValue(const_cast<DayStatistics&>(stats), k);
}
