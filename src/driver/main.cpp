// The entry point: the system date and the command line, then the run.
#include "driver/calendar.h"
#include "driver/daily_run.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  CalendarDate today = todayFromSystemDate();
  Console console = standardOutputConsole();
  return runDaily(today, argc > 1 ? argv[1] : nullptr, console);
}
