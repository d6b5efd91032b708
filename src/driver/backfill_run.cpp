#include "driver/backfill_run.h"

#include <cstdio>

#include "driver/configuration.h"
#include "driver/console_lines.h"
#include "driver/node_paths.h"
#include "driver/run_steps.h"
#include "driver/warnings.h"
#include "history/history_file.h"
#include "history/missed_days.h"
#include "log/all_days_scanner.h"
#include "log/date_text.h"
#include "log/day_blocks.h"
#include "platform/file_system.h"
#include "screens/top_days_screen.h"

namespace {

// The run's records, made empty as a whole and filled step by step.
struct BackfillRun {
  char configPath[pathBufferSize];
  Configuration config;
  FileIdentity configIdentity;
  NodePaths paths;
  InputStart logAtStart;
  DayBlocks* blocks;
  TopDaysFile topDays;
  bool historyExists;
  MissedDays missed;
};

// The reading line with a percentage that is rewritten in place.
struct ProgressLine {
  Console* console;
  unsigned long long size;
  int shown;  // the percentage on screen
};

void showPercent(ProgressLine& line, int percent) {
  char text[48];
  std::snprintf(text, sizeof text, "\r \xFE Reading logfile %3d%%", percent);
  consoleWrite(*line.console, text);
  line.shown = percent;
}

void reportProgress(void* context, unsigned long long offset) {
  ProgressLine& line = *static_cast<ProgressLine*>(context);
  int percent = static_cast<int>(offset >= line.size ? 100 : offset * 100 / line.size);
  if (percent > line.shown)
    showPercent(line, percent);
}

ScanStatus scanWithProgress(int fd, BackfillRun& run, Console& console,
                            unsigned long long progressFrom) {
  ProgressLine line{&console, 0, 0};
  ScanProgress progress{reportProgress, &line};
  unsigned long long size = run.logAtStart.info.size;
  if (progressFrom == noProgress || size < progressFrom || size == 0) {
    consoleWrite(console, consoleLine::readingLog);
    return scanAllDays(fd, *run.blocks, nullptr);
  }
  line.size = size;
  showPercent(line, 0);
  ScanStatus status = scanAllDays(fd, *run.blocks, &progress);
  // Leave the line as it reads without a percentage.
  consoleWrite(console, "\r \xFE Reading logfile\033[K\n");
  return status;
}

int scanEveryDay(BackfillRun& run, Console& console, unsigned long long progressFrom) {
  int fd = openNodeLog(run.paths.log, run.logAtStart, console);
  if (fd < 0)
    return exitCode::cannotOpenInput;
  ScanStatus status = scanWithProgress(fd, run, console, progressFrom);
  return finishLogScan(status, fd, run.paths.log, run.logAtStart, console);
}

// One line within 80 columns, however many days and whatever their dates.
void reportDaysEntered(const MissedDays& missed, Console& console) {
  char first[isoDateSize];
  char last[isoDateSize];
  formatIsoDate(missed.first, first);
  formatIsoDate(missed.last, last);
  char line[160];
  if (missed.count == 0)
    std::snprintf(line, sizeof line, " \xFE Entered 0 days into the topdays list.\n");
  else if (missed.count == 1)
    std::snprintf(line, sizeof line, " \xFE Entered 1 day into the topdays list: %s.\n", first);
  else
    std::snprintf(line, sizeof line, " \xFE Entered %d days into the topdays list: %s to %s.\n",
                  missed.count, first, last);
  consoleWrite(console, line);
}

// A new history beside a top-days screen that already lists days, or a
// history that went past the days the backfill may enter (a clock set back).
void warnAboutBackfill(const BackfillRun& run, HistoryRead read, CalendarDate until,
                       Console& console) {
  TopDaysUpdate found{};
  found.read = read;
  found.lastRunDate = run.topDays.lastRunDate;
  if (read == HistoryRead::absent && run.missed.count > 0)
    warnAboutNewHistory(console, run.paths.history, run.paths.topDaysScreen, found);
  if (read == HistoryRead::read)
    warnAboutClock(console, run.paths.history, previousDay(until), found);
}

// The history is read only once the log is scanned, so that a daily run
// that finished in the meantime is not overwritten with older figures.
// Days are entered up to, not including, `until`.
int enterDays(BackfillRun& run, CalendarDate until, Console& console) {
  FileError error{};
  HistoryRead read = readTopDays(run.paths.history, run.topDays, error);
  int code = reportHistoryRead(read, run.paths.history, error, console);
  if (code != exitCode::done)
    return code;
  run.historyExists = read == HistoryRead::read;
  run.missed =
      enterMissedDays(run.topDays, run.historyExists, *run.blocks, until, run.config.openHours);
  warnAboutBackfill(run, read, until, console);
  if (run.missed.count > 0) {
    ReplaceStatus written = writeTopDays(run.paths.history, run.topDays, error);
    code = reportHistoryWrite(written, run.paths.history, error, console);
    if (code != exitCode::done)
      return code;
  }
  reportDaysEntered(run.missed, console);
  return exitCode::done;
}

// Whether a history stands, readable and written by a run that entered the
// day before `until` or later: then only missed nights could be owed, and
// there are none.  Anything else (no history, a damaged one, a node that
// cannot be read) is left to the backfill itself to find and report.
bool nothingMissed(const char* configArgument, CalendarDate until) {
  static BackfillRun peek;  // kept off the stack
  peek = BackfillRun{};
  if (!chooseConfigPath(configArgument, peek.configPath) ||
      readConfiguration(peek.configPath, peek.config) != ConfigStatus::ok)
    return false;
  buildNodePaths(peek.config, peek.paths);
  FileError error{};
  if (readTopDays(peek.paths.history, peek.topDays, error) != HistoryRead::read)
    return false;
  int last = dayNumber(peek.topDays.lastRunDate);
  return last >= 0 && last >= dayNumber(until) - 1;
}

// The history and the top-days screen, under the node's lock from the
// history's read on, so that a daily run meeting this one waits for it and
// then finds the days entered, or this one waits and enters after it.
int writeOutputs(BackfillRun& run, CalendarDate until, int lockWait, Console& console) {
  RunInputs inputs{run.configIdentity, run.logAtStart.info.identity};
  NodeLock lock;
  int code = lockOutputs(lock, run.paths, inputs, false, lockWait, console);
  if (code != exitCode::done)
    return code;
  code = enterDays(run, until, console);
  if (code != exitCode::done)
    return code;
  // Without a history there is no list to show.
  if (run.historyExists || run.missed.count > 0) {
    consoleWrite(console, consoleLine::generating);
    FileError error{};
    ReplaceStatus written =
        writeTopDaysScreen(run.paths.topDaysScreen, run.config.nodeNumber, run.topDays, error);
    code = reportScreen(written, run.paths.topDaysScreen, FileRole::topDaysScreen, error, console);
    if (code != exitCode::done)
      return code;
  }
  consoleWrite(console, consoleLine::done);
  return exitCode::done;
}

}  // namespace

int runBackfill(CalendarDate today, const char* configArgument, Console& console,
                unsigned long long progressFrom, BackfillScope scope, int lockWait) {
  CalendarDate until = scope == BackfillScope::missedNightsOnly ? previousDay(today) : today;
  if (scope == BackfillScope::missedNightsOnly && nothingMissed(configArgument, until))
    return exitCode::done;
  // The day records are large and emptied by the scan itself, which touches
  // only the days the last scan used: a reset of them all would cost the
  // memory of every day since 1900.
  static DayBlocks blocks;
  static BackfillRun run;  // kept off the stack
  run = BackfillRun{};
  run.blocks = &blocks;
  consoleWrite(console, consoleLine::banner);

  int code = readNodeConfiguration(configArgument, run.configPath, run.config, run.configIdentity,
                                   console);
  if (code != exitCode::done)
    return code;
  buildNodePaths(run.config, run.paths);
  code = scanEveryDay(run, console, progressFrom);
  if (code != exitCode::done)
    return code;
  return writeOutputs(run, until, lockWait, console);
}
