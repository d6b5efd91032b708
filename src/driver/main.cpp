// The entry point of kelbro: the command line, the console and the system
// date, then the run or the check.
#include "core/calendar.h"
#include "driver/check_run.h"
#include "driver/command_line.h"
#include "driver/daily_run.h"
#include "driver/setting_warnings.h"
#include "log/scan_method.h"
#include "platform/console.h"
#include "platform/mapped_windows.h"

// Two ways lead out before a daily run starts: a request that answerRequest settles by itself
// returns `done`, and the check returns runCheck's own code.
int main(int argc, char** argv) {
  CommandLine commandLine = parseCommandLine(argc, argv, kelbroModes);
  ignoreClosedConsole();
  Console console = standardOutputConsole("kelbro");
  // Set before answerRequest, so its output already goes through a console with this choice made.
  // Either a UTF-8 terminal or a journal stream is enough.
  console.squareAsUtf8 = terminalTakesUtf8(console.fd) || isJournalStream(console.fd);
  if (answerRequest(commandLine, usageText, console))
    return exitCode::done;
  warnAboutIgnoredSetting(console, ignoredScanMethodSetting());
  warnAboutIgnoredSetting(console, ignoredReadWindowSetting());
  if (commandLine.command == Command::check)
    return runCheck(todayFromSystemDate(), commandLine.configArgument, console);
  // Only newHistory gives `meant`; whatever other command gets this far starts as
  // whereNoneIsListed.
  HistoryStart start = commandLine.command == Command::newHistory ? HistoryStart::meant
                                                                  : HistoryStart::whereNoneIsListed;
  return runDaily(todayFromSystemDate(), commandLine.configArgument, console, historyLockWait,
                  start);
}
