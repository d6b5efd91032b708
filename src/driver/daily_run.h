// One whole daily run for one node, from the banner to the exit code.
#pragma once

#include "core/calendar.h"
#include "driver/exit_codes.h"
#include "platform/console.h"

// `configArgument` is the first command-line argument, or null when there is
// none.  Console lines go to `console`; the result is the process exit code.
int runDaily(CalendarDate today, const char* configArgument, Console& console);
