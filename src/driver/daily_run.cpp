#include "driver/daily_run.h"

#include <cerrno>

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
  NodePaths paths;
  DayStatistics stats;
  TopDaysFile topDays;
};

int scanYesterday(DailyRun& run, Console& console) {
  int fd = openNodeLog(run.paths.log, console);
  if (fd < 0)
    return exitCode::cannotOpenInput;
  consoleWrite(console, consoleLine::readingLog);
  ScanStatus status = scanLog(fd, run.dateText, run.stats);
  // The scan ends at the read that failed, so errno still tells why.
  int readError = errno;
  fsClose(fd);
  // Figures from half a log would enter the history for good.
  if (status != ScanStatus::ok)
    return reportLogReadError(run.paths.log, readError, console);
  run.stats.busyPercent = computeBusyPercent(run.stats.onlineMinutes, run.config.openHours);
  return exitCode::done;
}

// The daily screen always before the history, the history always before the
// top-days screen: each stop leaves the later files as they were.
int writeOutputs(DailyRun& run, Console& console) {
  consoleWrite(console, consoleLine::generating);
  const Configuration& config = run.config;
  const NodePaths& paths = run.paths;
  FileError error{};
  ReplaceStatus written =
      writeDailyScreen(paths.dailyScreen, config.nodeNumber, config.openHours, run.stats, error);
  int code = reportScreen(written, paths.dailyScreen, FileRole::dailyScreen, error, console);
  if (code != exitCode::done)
    return code;
  TopDaysUpdate update = updateTopDays(paths.history, run.yesterday, run.stats, run.topDays);
  warnAboutHistory(console, paths.history, paths.topDaysScreen, run.yesterday, update);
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

}  // namespace

int runDaily(CalendarDate today, const char* configArgument, Console& console) {
  static DailyRun run;  // large; kept off the stack
  run = DailyRun{};
  consoleWrite(console, consoleLine::banner);

  run.yesterday = previousDay(today);
  formatDateText(run.yesterday, run.dateText);

  int code = readNodeConfiguration(configArgument, run.configPath, run.config, console);
  if (code != exitCode::done)
    return code;
  buildNodePaths(run.config, run.paths);
  code = scanYesterday(run, console);
  if (code != exitCode::done)
    return code;
  return writeOutputs(run, console);
}
