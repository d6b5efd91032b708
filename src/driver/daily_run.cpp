#include "driver/daily_run.h"

#include "driver/configuration.h"
#include "driver/console_lines.h"
#include "driver/node_paths.h"
#include "driver/run_steps.h"
#include "driver/warnings.h"
#include "history/top_days.h"
#include "log/date_text.h"
#include "log/day_statistics.h"
#include "log/log_scanner.h"
#include "log/session_time.h"
#include "platform/file_system.h"
#include "screens/daily_screen.h"
#include "screens/top_days_screen.h"

namespace {

// The run's records, made empty as a whole and filled step by step.
struct DailyRun {
  CalendarDate yesterday;
  char dateText[dateTextSize];
  char configPath[pathBufferSize];
  Configuration config;
  FileIdentity configIdentity;
  NodePaths paths;
  InputStart logAtStart;
  DayStatistics stats;
  TopDaysFile topDays;
  bool newHistoryMeant;
};

int scanYesterday(DailyRun& run, Console& console) {
  int fd = openNodeLog(run.paths.log, run.logAtStart, console);
  if (fd < 0)
    return exitCode::cannotOpenInput;
  consoleWrite(console, consoleLine::readingLog);
  ScanStatus status = scanLog(fd, run.dateText, run.stats);
  // Figures from half a log would enter the history for good.
  int code = finishLogScan(status, fd, run.paths.log, run.logAtStart, console);
  if (code != exitCode::done)
    return code;
  run.stats.busyPercent = computeBusyPercent(run.stats.onlineMinutes, run.config.openHours);
  warnAboutQuietNode(console, run.paths.log, run.yesterday, run.stats, run.logAtStart.info);
  return exitCode::done;
}

// The daily screen always before the history, the history always before the
// top-days screen: each stop leaves the later files as they were.
int writeFiles(DailyRun& run, Console& console) {
  const Configuration& config = run.config;
  const NodePaths& paths = run.paths;
  FileError error{};
  ReplaceStatus written =
      writeDailyScreen(paths.dailyScreen, config.nodeNumber, config.openHours, run.stats, error);
  int code = reportScreen(written, paths.dailyScreen, FileRole::dailyScreen, error, console);
  if (code != exitCode::done)
    return code;
  TopDaysUpdate update = updateTopDays(paths.history, run.yesterday, run.stats, run.topDays);
  warnAboutHistory(console, paths.history, run.yesterday, update);
  code = reportTopDaysUpdate(update, paths.history, console);
  if (code != exitCode::done)
    return code;
  written = writeTopDaysScreen(paths.topDaysScreen, config.nodeNumber, run.topDays, error);
  code = reportScreen(written, paths.topDaysScreen, FileRole::topDaysScreen, error, console);
  if (code != exitCode::done)
    return code;
  consoleWrite(console, consoleLine::done);
  return exitCode::done;
}

// All three files under the node's lock, so that a second run of the node
// waits and then finds yesterday entered.
int writeOutputs(DailyRun& run, int lockWait, Console& console) {
  consoleWrite(console, consoleLine::generating);
  // Looked at before the lock, whose file would be the one trace left in a
  // wrong directory.
  if (!run.newHistoryMeant && refusesNewHistory(run.paths.history, run.paths.topDaysScreen)) {
    consoleWrite(console, consoleLine::historyOpenError);
    reportRefusedHistory(console, run.paths.history, run.paths.topDaysScreen);
    return exitCode::history;
  }
  RunInputs inputs{run.configIdentity, run.logAtStart.info.identity};
  NodeLock lock;
  int code = lockOutputs(lock, run.paths, inputs, true, lockWait, console);
  if (code != exitCode::done)
    return code;
  return writeFiles(run, console);
}

}  // namespace

int runDaily(CalendarDate today, const char* configArgument, Console& console, int lockWait,
             HistoryStart start) {
  static DailyRun run;  // large; kept off the stack
  run = DailyRun{};
  run.newHistoryMeant = start == HistoryStart::meant;
  consoleWrite(console, consoleLine::banner);

  run.yesterday = previousDay(today);
  formatDateText(run.yesterday, run.dateText);

  int code = readNodeConfiguration(configArgument, run.configPath, run.config, run.configIdentity,
                                   console);
  if (code != exitCode::done)
    return code;
  buildNodePaths(run.config, run.paths);
  code = scanYesterday(run, console);
  if (code != exitCode::done)
    return code;
  return writeOutputs(run, lockWait, console);
}
