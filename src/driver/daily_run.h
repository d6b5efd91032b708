// One whole daily run for one node, from the banner to the exit code.
#pragma once

#include "driver/calendar.h"
#include "platform/console.h"

namespace exitCode {
constexpr int done = 0;
constexpr int cannotOpenInput = 1;
constexpr int screenFile = 5;
constexpr int history = 6;
constexpr int noOpenHours = 7;
}  // namespace exitCode

// `configArgument` is the first command-line argument, or null when there is
// none.  Console lines go to `console`; the result is the process exit code.
int runDaily(CalendarDate today, const char* configArgument, Console& console);
