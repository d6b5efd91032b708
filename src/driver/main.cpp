// The entry point: the command line, the console and the system date, then
// the run.
#include "core/calendar.h"
#include "driver/command_line.h"
#include "driver/daily_run.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  CommandLine commandLine = parseCommandLine(argc, argv);
  Console console = standardOutputConsole();
  console.squareAsUtf8 = terminalTakesUtf8(console.fd);
  if (answerRequest(commandLine, usageText, console))
    return exitCode::done;
  return runDaily(todayFromSystemDate(), commandLine.configArgument, console);
}
