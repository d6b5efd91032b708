// kelbro --check: what a daily run of a node would do, told line by line,
// without writing anything.
#pragma once

#include "core/calendar.h"
#include "platform/console.h"

// The report goes to the console's standard output, warnings included;
// the result is 0 when a run would succeed and 1 otherwise.
int runCheck(CalendarDate today, const char* configArgument, Console& console);
