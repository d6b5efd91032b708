// One whole daily run for one node, from the banner to the exit code.
#pragma once

#include "core/calendar.h"
#include "driver/exit_codes.h"
#include "driver/run_steps.h"
#include "platform/console.h"

// `configArgument` is the first command-line argument, or null when there is
// none.  Console lines go to `console`; the result is the process exit code.
// `lockWait` is how long, in milliseconds, to wait for another run of the
// node to finish.
int runDaily(CalendarDate today, const char* configArgument, Console& console,
             int lockWait = historyLockWait);
