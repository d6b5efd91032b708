#include "driver/daily_run.h"

#include <cstring>

#include "driver/configuration.h"
#include "driver/console_lines.h"
#include "log/day_statistics.h"
#include "log/log_scanner.h"
#include "log/session_time.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "screens/daily_screen.h"
#include "screens/top_days.h"
#include "screens/top_days_screen.h"

namespace {

// The run's records, made empty and filled step by step.
struct DailyRun {
  CalendarDate yesterday;
  char dateText[dateTextSize];
  char configPath[pathBufferSize];
  Configuration config;
  char logPath[pathBufferSize];
  DayStatistics stats;
};

// Fails only when the argument is longer than any path this system opens.
bool chooseConfigPath(const char* argument, char (&path)[pathBufferSize]) {
  if (argument == nullptr || argument[0] == '\0')
    argument = "KELBRO.CFG";
  return nativePath("", argument, path);
}

int scanYesterday(DailyRun& run, Console& console) {
  if (!nativePath(run.config.logDir, run.config.logFileName, run.logPath)) {
    consoleWrite(console, consoleLine::logOpenError);
    return exitCode::cannotOpenInput;
  }
  int fd = fsOpenRead(run.logPath);
  if (fd < 0) {
    consoleWrite(console, consoleLine::logOpenError);
    return exitCode::cannotOpenInput;
  }
  consoleWrite(console, consoleLine::readingLog);
  ScanStatus status = scanLog(fd, run.dateText, run.stats);
  fsClose(fd);
  if (status != ScanStatus::ok) {
    // Figures from half a log would enter the history for good.
    consoleWrite(console, consoleLine::logReadError);
    return exitCode::cannotOpenInput;
  }
  run.stats.busyPercent = computeBusyPercent(run.stats.onlineMinutes, run.config.openHours);
  return exitCode::done;
}

// Exit code 5 for either screen file.
int reportScreen(ScreenStatus status, Console& console) {
  switch (status) {
    case ScreenStatus::ok:
      return exitCode::done;
    case ScreenStatus::cannotCreate:
      consoleWrite(console, consoleLine::outputOpenError);
      return exitCode::screenFile;
    case ScreenStatus::writeFailed:
      consoleWrite(console, consoleLine::outputWriteError);
      return exitCode::screenFile;
  }
  return exitCode::screenFile;
}

// Exit code 6 for every failure of the history; the already-generated case
// is no failure and the run goes on.
int reportHistory(HistoryStatus status, Console& console) {
  const char* line = nullptr;
  switch (status) {
    case HistoryStatus::updated:
      return exitCode::done;
    case HistoryStatus::alreadyGenerated:
      consoleWrite(console, consoleLine::alreadyGenerated);
      return exitCode::done;
    case HistoryStatus::cannotCreate:
      line = consoleLine::historyOpenError;
      break;
    case HistoryStatus::writeFailed:
      line = consoleLine::historyWriteError;
      break;
    case HistoryStatus::damaged:
      line = consoleLine::historyDamaged;
      break;
    case HistoryStatus::readFailed:
      line = consoleLine::historyReadError;
      break;
  }
  consoleWrite(console, line);
  return exitCode::history;
}

// The daily screen always before the history, the history always before the
// top-days screen: each stop leaves the later files as they were.
int writeOutputs(DailyRun& run, Console& console) {
  consoleWrite(console, consoleLine::generating);
  int code = reportScreen(writeDailyScreen(run.config, run.stats), console);
  if (code != exitCode::done)
    return code;
  static TopDaysFile topDays;
  code = reportHistory(updateTopDays(run.config, run.yesterday, run.stats, topDays), console);
  if (code != exitCode::done)
    return code;
  code = reportScreen(writeTopDaysScreen(run.config, topDays), console);
  if (code != exitCode::done)
    return code;
  consoleWrite(console, consoleLine::done);
  return exitCode::done;
}

}  // namespace

int runDaily(CalendarDate today, const char* configArgument, Console& console) {
  static DailyRun run;  // large; kept off the stack
  run = DailyRun{};
  consoleWrite(console, consoleLine::banner);

  run.yesterday = previousDay(today);
  formatDateText(run.yesterday, run.dateText);

  if (!chooseConfigPath(configArgument, run.configPath) ||
      readConfiguration(run.configPath, run.config) != ConfigStatus::ok) {
    consoleWrite(console, consoleLine::configError);
    return exitCode::cannotOpenInput;
  }
  // Zero open hours would divide by zero in the busy percentage.
  if (run.config.openHours == 0) {
    consoleWrite(console, consoleLine::openHours);
    return exitCode::noOpenHours;
  }
  int code = scanYesterday(run, console);
  if (code != exitCode::done)
    return code;
  return writeOutputs(run, console);
}
