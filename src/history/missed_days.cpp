#include "history/missed_days.h"

#include "log/session_time.h"

namespace {

void enterOne(TopDaysFile& topDays, const DayBlocks& blocks, int day, std::int8_t openHours,
              MissedDays& missed) {
  CalendarDate date = dateOfDayNumber(day);
  std::int16_t minutes = blocks.days[day].onlineMinutes;
  enterDay(topDays, date, minutes, computeBusyPercent(minutes, openHours));
  if (missed.count == 0)
    missed.first = date;
  missed.last = date;
  ++missed.count;
}

}  // namespace

MissedDays enterMissedDays(TopDaysFile& topDays, bool exists, const DayBlocks& blocks,
                           CalendarDate today, std::int8_t openHours) {
  MissedDays missed{0, {}, {}};
  int end = dayNumber(today);
  if (end < 0)
    return missed;  // no calendar day: nothing lies before it
  TopDaysFile entered = exists ? topDays : TopDaysFile{};
  if (exists) {
    // Every missed night, found in the log or not: a daily run on a night
    // without callers enters the day too.
    for (int day = dayNumberAfter(topDays.lastRunDate); day < end; ++day)
      enterOne(entered, blocks, day, openHours, missed);
  } else {
    // Days without a block enter nothing into a new history; the list only
    // begins with the first day that has one.
    int last = blocks.highestDay < end ? blocks.highestDay : end - 1;
    for (int day = blocks.lowestDay; day <= last; ++day) {
      if (!blocks.days[day].hasBlock)
        continue;
      enterOne(entered, blocks, day, openHours, missed);
    }
    if (missed.count > 0)
      entered.firstDate = missed.first;
  }
  if (missed.count == 0)
    return missed;
  entered.lastRunDate = previousDay(today);
  topDays = entered;
  return missed;
}
