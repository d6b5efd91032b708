// The entry point of kelbro-backfill: the command line, the console and the
// system date, then the backfill.
#include "core/calendar.h"
#include "driver/backfill_run.h"
#include "driver/command_line.h"
#include "driver/setting_warnings.h"
#include "log/scan_method.h"
#include "platform/console.h"
#include "platform/mapped_windows.h"

// Parses the arguments first and answers --help or --version before a setting warning or a scan
// can print anything. For a backfill or a catch-up, the result of runBackfill becomes the process
// exit code.
int main(int argc, char** argv) {
  CommandLine commandLine = parseCommandLine(argc, argv, backfillModes);
  ignoreClosedConsole();
  Console console = standardOutputConsole("kelbro-backfill");
  console.squareAsUtf8 = terminalTakesUtf8(console.fd) || isJournalStream(console.fd);
  if (answerRequest(commandLine, backfillUsageText, console))
    return exitCode::done;
  warnAboutIgnoredSetting(console, ignoredScanMethodSetting());
  warnAboutIgnoredSetting(console, ignoredReadWindowSetting());
  BackfillScope scope = commandLine.command == Command::catchUp ? BackfillScope::missedNightsOnly
                                                                : BackfillScope::throughYesterday;
  // Output that is not a terminal gets noProgress, because the percentage is rewritten with
  // carriage returns, which would pile up in a file or a journal.
  return runBackfill(todayFromSystemDate(), commandLine.configArgument, console,
                     isTerminal(console.fd) ? terminalProgressFrom : noProgress, scope);
}
