// One whole backfill for one node: the days its history lacks, taken from
// the log in one pass and entered as the daily runs would have entered them.
#pragma once

#include "core/calendar.h"
#include "driver/exit_codes.h"
#include "driver/run_steps.h"
#include "platform/console.h"

// Which days a backfill may enter.
enum class BackfillScope {
  // Every day the history lacks, up to yesterday: by hand, nothing is left
  // for a daily run to do.
  throughYesterday,
  // Only the nights a daily run can no longer enter, those before
  // yesterday, leaving yesterday to the daily run that follows; and not a
  // word when there are none, so that an ordinary night under the service
  // reads as the one daily run.
  missedNightsOnly,
};

// `configArgument` is the first command-line argument, or null when there is
// none.  A log of `progressFrom` bytes or more gets a running percentage on
// its reading line, rewritten in place (for a terminal).  Console lines go
// to `console`; the result is the process exit code.
// `lockWait` is how long, in milliseconds, to wait for another run of the
// node to finish.
int runBackfill(CalendarDate today, const char* configArgument, Console& console,
                unsigned long long progressFrom,
                BackfillScope scope = BackfillScope::throughYesterday,
                int lockWait = historyLockWait);

// Below this a log is read too soon for a percentage to help.
constexpr unsigned long long terminalProgressFrom = 256ull << 20;
constexpr unsigned long long noProgress = ~0ull;
