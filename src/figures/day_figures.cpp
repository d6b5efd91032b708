/*
 * Answers questions about one finished day and copies it into the record that the daily scan
 * fills. Counters are found through the flat numbering of day_values.h, so the value order there
 * has to match the one the day was counted with.
 */
#include "figures/day_figures.h"

#include "log/log_format.h"

void addCallerFigures(CallerFigures& total, const CallerFigures& more) {
  for (const CallerField& field : callerFields)
    total.*field.member += more.*field.member;
}

std::int16_t dayValue(const DayFigures& day, std::int16_t DayStatistics::*counter) {
  return day.values[dayValueIndex(counter)];
}

void fillDayStatistics(const DayFigures& day, DayStatistics& stats) {
  stats = DayStatistics{};
  for (int k = 0; k < dayValueCount; ++k)
    dayValue(stats, k) = day.values[k];
  // Names past the record's last place are dropped here: with 103 names and room for 100, the last
  // three stay only in `day`.
  std::size_t held = day.newUserNames.size() < maxNewUserNames ? day.newUserNames.size()
                                                               : std::size_t{maxNewUserNames};
  for (std::size_t i = 0; i < held; ++i) {
    const std::string& name = day.newUserNames[i];
    copyRange(name.data(), stats.newUserNames[i], newUserNameSize, 0, name.size());
  }
}

std::int32_t callsAtSpeed(const DayFigures& day, std::uint32_t speed) {
  for (const SpeedCalls& entry : day.callsBySpeed) {
    if (entry.speed == speed)
      return entry.calls;
  }
  return 0;
}
