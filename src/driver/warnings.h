// Warnings on standard error about things that let the run go on but are
// most likely not what the sysop meant: odd configuration values, nights
// that no run entered, a clock set back, a history begun in the wrong place.
#pragma once

#include "core/calendar.h"
#include "driver/configuration.h"
#include "history/top_days.h"
#include "platform/console.h"

// Number lines whose text the number rule ignored, a node number whose
// history name is not two digits, open hours beyond a day's 24.
void warnAboutConfiguration(Console& console, const char* configPath, const Configuration& config,
                            const ConfigReport& report);

// The line for a history too short to be one, with the way out.
void reportDamagedHistory(Console& console, const char* historyPath);

// The nights after `lastRunDate` and before `yesterday`, which no run
// entered; none when the history was never written.
struct MissedNights {
  int count;
  CalendarDate first;
  CalendarDate last;
};
MissedNights missedNights(CalendarDate lastRunDate, CalendarDate yesterday);

// A new history begun beside a top-days screen that already lists days: the
// usual sign of a run in another directory than the node's own.
void warnAboutNewHistory(Console& console, const char* historyPath, const char* topDaysScreenPath,
                         const TopDaysUpdate& update);

// A system date before the last day the history entered: a clock set back.
// True when it warned.
bool warnAboutClock(Console& console, const char* historyPath, CalendarDate yesterday,
                    const TopDaysUpdate& update);

// What the daily update of the history found: all of the above, and nights
// that no run entered.
void warnAboutHistory(Console& console, const char* historyPath, const char* topDaysScreenPath,
                      CalendarDate yesterday, const TopDaysUpdate& update);
