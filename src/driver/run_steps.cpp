/*
 * Carries out the file steps of a run and turns each outcome into a console line, a diagnostic on
 * standard error and an exit code. Most steps return exitCode::done to go on and another code to
 * stop, with the failure already reported. The log passes through two of them: openNodeLog fills
 * the InputStart that finishLogScan later checks the file against. A FileError whose action is
 * null means that nothing failed, while an error that comes with an ok status is reported as a
 * warning.
 */
#include "driver/run_steps.h"

#include <cerrno>

#include "driver/console_lines.h"
#include "driver/exit_codes.h"
#include "driver/node_paths.h"
#include "driver/warnings.h"
#include "platform/file_system.h"
#include "platform/input_file.h"

int readNodeConfiguration(const char* configArgument, char (&configPath)[pathBufferSize],
                          Configuration& config, FileIdentity& identity, Console& console) {
  ConfigReport report{};
  // `configPath` is empty after this failure, so the diagnostic names the argument as it was
  // typed.
  if (!chooseConfigPath(configArgument, configPath)) {
    consoleWrite(console, consoleLine::configError);
    reportFileError(console, configArgument, FileRole::configuration,
                    FileError{"open", ENAMETOOLONG});
    return exitCode::cannotOpenInput;
  }
  if (readConfiguration(configPath, config, report) != ConfigStatus::ok) {
    consoleWrite(console, consoleLine::configError);
    reportFileError(console, configPath, FileRole::configuration, report.error);
    return exitCode::cannotOpenInput;
  }
  // Set only after a successful read; the overlap check later compares the outputs with this
  // identity.
  identity = report.identity;
  // Comes before the test of the open hours, so the warnings appear even when the run stops there.
  warnAboutConfiguration(console, configPath, config, report);
  // Zero open hours would divide by zero in the busy percentage.
  if (config.openHours == 0) {
    consoleWrite(console, consoleLine::openHours);
    return exitCode::noOpenHours;
  }
  return exitCode::done;
}

// Returns an open descriptor, which finishLogScan closes, or -1 once the failure has been
// reported.
int openNodeLog(const char* logPath, InputStart& start, Console& console) {
  FileError error;
  int fd = openWatchedInput(logPath, Links::follow, start, error);
  if (fd >= 0)
    return fd;
  // A folder opens, and only reading it fails: its line has always been
  // the reading error's, after the reading line.
  if (error.number == EISDIR) {
    consoleWrite(console, consoleLine::readingLog);
    consoleWrite(console, consoleLine::logReadError);
  } else {
    consoleWrite(console, consoleLine::logOpenError);
  }
  reportFileError(console, logPath, FileRole::log, error);
  return -1;
}

int reportLogReadError(const char* logPath, FileError error, Console& console) {
  consoleWrite(console, consoleLine::logReadError);
  reportFileError(console, logPath, FileRole::log, error);
  return exitCode::cannotOpenInput;
}

// The zero-run warning is given only when the check itself found no error, so a log that failed is
// reported by its error alone.
FileError checkLogAfterScan(int fd, const char* logPath, const InputStart& start,
                            Console& console) {
  InputEnd end = checkInputEnd(fd, logPath, start);
  if (end.error.action == nullptr && end.zeroRun)
    warnAboutZeroRun(console, logPath, end.zeroRunAt);
  return end.error;
}

int finishLogScan(ScanStatus status, int fd, const char* logPath, const InputStart& start,
                  Console& console) {
  // The scan ends at the read that failed, so errno still tells why.
  FileError error = fileErrorNow("read");
  // After a good scan the errno taken above is stale, and the check's result replaces it. After a
  // failed scan the check is skipped, so the read's own error is kept.
  if (status == ScanStatus::ok)
    error = checkLogAfterScan(fd, logPath, start, console);
  // The check above still needs the descriptor, so it is closed only now, on both paths and before
  // any return. `error` already holds its number, so whatever the close does to errno cannot
  // change the report.
  fsClose(fd);
  if (error.action != nullptr)
    return reportLogReadError(logPath, error, console);
  return exitCode::done;
}

int refuseOverlap(const NodePaths& paths, const RunInputs& inputs, bool withDailyScreen,
                  Console& console) {
  Overlap overlap = findOverlap(paths, inputs, withDailyScreen);
  if (!overlap.found)
    return exitCode::done;
  bool isHistory = overlap.output == FileRole::history;
  consoleWrite(console, isHistory ? consoleLine::historyOpenError : consoleLine::outputOpenError);
  // The number is 0 because the reason is given as text, which also keeps reportFileError from
  // looking for a hint. A top-days screen that leads to the log gives "cannot replace the top-days
  // screen: it is the same file as the log" and code 5.
  reportFileError(console, overlap.path, overlap.output, FileError{"replace", 0, overlap.reason});
  return isHistory ? exitCode::history : exitCode::screenFile;
}

// With an overlap and no lock file there, the run is refused without taking the lock. When a lock
// file exists, the lock is taken first and the files are looked at again, since another run may
// have changed them during the wait; if the overlap is gone by then, the run goes on.
int lockOutputs(NodeLock& lock, const NodePaths& paths, const RunInputs& inputs,
                bool withDailyScreen, int lockWait, Console& console) {
  bool overlapSeen = findOverlap(paths, inputs, withDailyScreen).found;
  FileInfo lockFile;
  // A lock file that cannot be inspected counts as absent.
  if (overlapSeen && (fsInspectName(paths.historyLock, lockFile) != 0 || !lockFile.exists))
    return refuseOverlap(paths, inputs, withDailyScreen, console);
  int code = lock.take(paths, lockWait, console);
  // A failure to get the lock wins over the overlap: a busy node gives the history code, even if a
  // screen was at fault.
  if (code != exitCode::done || !overlapSeen)
    return code;
  return refuseOverlap(paths, inputs, withDailyScreen, console);
}

// Only a lock held elsewhere stops the run. Any other failure to lock becomes a warning, and the
// step still returns `done`, so that code does not prove that the lock is held.
int NodeLock::take(const NodePaths& paths, int waitMilliseconds, Console& console) {
  LockStatus status = takeLock(lock_, paths.historyLock, waitMilliseconds);
  if (status == LockStatus::locked)
    return exitCode::done;
  if (status == LockStatus::busy) {
    consoleWrite(console, consoleLine::historyOpenError);
    reportFileError(console, paths.historyLock, FileRole::history, lock_.error);
    return exitCode::history;
  }
  // A copy, so that the outcome is added for the report without changing the error kept in
  // `lock_`.
  FileError error = lock_.error;
  error.outcome = "this run goes on without it, and no other run of the node may overlap it";
  reportFileNote(console, paths.historyLock, FileRole::history, error);
  return exitCode::done;
}

// An ok status may still carry an error, for a step that failed without stopping the replacement;
// it is passed on as a note, which prints nothing when it has no action.
int reportScreen(ReplaceStatus status, const char* path, FileRole role, FileError error,
                 Console& console) {
  if (status == ReplaceStatus::ok) {
    reportFileNote(console, path, role, error);
    return exitCode::done;
  }
  consoleWrite(console, status == ReplaceStatus::cannotCreate ? consoleLine::outputOpenError
                                                              : consoleLine::outputWriteError);
  reportFileError(console, path, role, error);
  return exitCode::screenFile;
}

int reportHistoryRead(HistoryRead read, const char* path, FileError error, Console& console) {
  switch (read) {
    // A missing history is no failure, so a node's first run passes here just as one whose history
    // was read.
    case HistoryRead::absent:
    case HistoryRead::read:
      return exitCode::done;
    case HistoryRead::damaged:
      consoleWrite(console, consoleLine::historyDamaged);
      reportDamagedHistory(console, path);
      return exitCode::history;
    case HistoryRead::failed:
      break;
  }
  // A link at the history's name is refused before anything is read: the
  // history cannot be opened as the run would write it.
  bool link = error.reason == linkRefusedReason;
  // `link` is true only when the error carries the very pointer linkRefusedReason; a copy of the
  // same text would be taken for a read error.
  consoleWrite(console, link ? consoleLine::historyOpenError : consoleLine::historyReadError);
  reportFileError(console, path, FileRole::history, error);
  return exitCode::history;
}

// Differs from reportScreen in its console lines and in its code, 6 instead of 5.
int reportHistoryWrite(ReplaceStatus status, const char* path, FileError error, Console& console) {
  if (status == ReplaceStatus::ok) {
    reportFileNote(console, path, FileRole::history, error);
    return exitCode::done;
  }
  consoleWrite(console, status == ReplaceStatus::cannotCreate ? consoleLine::historyOpenError
                                                              : consoleLine::historyWriteError);
  reportFileError(console, path, FileRole::history, error);
  return exitCode::history;
}

// The read is judged first because `update.error` serves both halves: after a failed read it tells
// of the read, and `written` must not be looked at.
int reportTopDaysUpdate(const TopDaysUpdate& update, const char* path, Console& console) {
  int code = reportHistoryRead(update.read, path, update.error, console);
  if (code != exitCode::done)
    return code;
  // Nothing is reported about a write in this case, and the run counts as done.
  if (update.alreadyGenerated) {
    consoleWrite(console, consoleLine::alreadyGenerated);
    return exitCode::done;
  }
  return reportHistoryWrite(update.written, path, update.error, console);
}
