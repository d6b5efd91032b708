// One whole daily run for one node, from the banner to the exit code.
#pragma once

#include "core/calendar.h"
#include "driver/exit_codes.h"
#include "driver/run_steps.h"
#include "platform/console.h"

// Whether a run may start a new history where the top-days screen it would
// replace lists days.
enum class HistoryStart {
  // Not there: the run is most likely in another directory than the node's.
  whereNoneIsListed,
  // Wherever none is found (--new-history): the sysop says a new one is meant.
  meant,
};

// `configArgument` is the first command-line argument, or null when there is
// none.  Console lines go to `console`; the result is the process exit code.
// `lockWait` is how long, in milliseconds, to wait for another run of the
// node to finish.
int runDaily(CalendarDate today, const char* configArgument, Console& console,
             int lockWait = historyLockWait, HistoryStart start = HistoryStart::whereNoneIsListed);
