// Which days a backfill enters into a history, and entering them: the same
// walk as the daily update, once for each day in calendar order.
#pragma once

#include <cstdint>

#include "core/calendar.h"
#include "history/top_days.h"
#include "log/day_blocks.h"

struct MissedDays {
  int count;  // days entered
  CalendarDate first;
  CalendarDate last;
};

// Enters the days owed to `topDays`, each with its minutes from `blocks` and
// the busy percentage of `openHours`.  Without a history (`exists` false)
// those are the days before `today` that have a block in the log, and the
// new history begins with the earliest of them.  With one, they are the
// days after its lastRunDate and before `today`: the nights a daily run
// missed.  lastRunDate then becomes the day before `today`.  A count of 0
// leaves `topDays` as it was.
MissedDays enterMissedDays(TopDaysFile& topDays, bool exists, const DayBlocks& blocks,
                           CalendarDate today, std::int8_t openHours);
