// Warnings on standard error about things that let the run go on but are
// most likely not what the sysop meant: odd configuration values, nights
// that no run entered, a clock set back, a history begun in the wrong place.
#pragma once

#include "core/calendar.h"
#include "driver/configuration.h"
#include "history/top_days.h"
#include "platform/console.h"
#include "platform/file_system.h"

// Number lines whose text the number rule ignored, a node number whose
// history name is not two digits, open hours beyond a day's 24.
void warnAboutConfiguration(Console& console, const char* configPath, const Configuration& config,
                            const ConfigReport& report);

// A run of bytes 0 from file offset `offset` of the log, where its lines
// belong: the hole that a log cut by copy and truncate begins with when the
// BBS writes on at the offset it had, or what a crash left.  The figures of
// the days that stood there are lost.
void warnAboutZeroRun(Console& console, const char* logPath, unsigned long long offset);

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

// No one logged in yesterday, and the log at `logPath` (as `log` found it)
// was last written before yesterday began, so more than a day before any
// run of today: most likely the node's line or its BBS is down, which the
// screen's "no logins" alone would hide night after night.
void warnAboutQuietNode(Console& console, const char* logPath, CalendarDate yesterday,
                        const DayStatistics& stats, const FileInfo& log);

// Whether a daily run must not start a new history at `historyPath`: there
// is none, while the top-days screen it would replace lists days.  Such a
// run would turn the callers' list into a list of one day.
bool refusesNewHistory(const char* historyPath, const char* topDaysScreenPath);

// The line for such a refusal: both files, and the ways out.
void reportRefusedHistory(Console& console, const char* historyPath, const char* topDaysScreenPath);

// A system date before the last day the history entered: a clock set back.
// True when it warned.
bool warnAboutClock(Console& console, const char* historyPath, CalendarDate yesterday,
                    const TopDaysUpdate& update);

// What the daily update of the history found: a clock set back, and nights
// that no run entered.  (A new history beside a listing screen is refused
// before, or meant.)
void warnAboutHistory(Console& console, const char* historyPath, CalendarDate yesterday,
                      const TopDaysUpdate& update);
