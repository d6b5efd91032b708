// The steps a daily run and a backfill share, each turning its failure into
// the console line and the exit code both programs give for it, and a
// diagnostic on standard error that names the file and the reason.
#pragma once

#include "driver/configuration.h"
#include "driver/diagnostics.h"
#include "driver/node_paths.h"
#include "driver/output_overlap.h"
#include "history/top_days.h"
#include "log/log_scanner.h"
#include "platform/atomic_file.h"
#include "platform/console.h"
#include "platform/file_lock.h"
#include "platform/input_change.h"
#include "platform/paths.h"

// Reads the configuration named by the first argument (KELBRO.CFG when there
// is none) and checks its open hours.  exitCode::done when both are good;
// the warnings about its values are written either way.
// `identity` tells which file was read.
int readNodeConfiguration(const char* configArgument, char (&configPath)[pathBufferSize],
                          Configuration& config, FileIdentity& identity, Console& console);

// Opens the node's log, a regular file, and keeps in `start` what it was
// then; the descriptor, or -1 once the failure is told.
int openNodeLog(const char* logPath, InputStart& start, Console& console);

// Exit code 1 for a log that could not be read to its end.
int reportLogReadError(const char* logPath, FileError error, Console& console);

// Looks at the log straight after a scan that went well: a log that was
// cut short, cut and grown again, or replaced while it was read is a read
// error (its figures are of no one day's log, and would stay in the
// history for good), told by the returned error, which the caller reports;
// a run of bytes 0 among its first or last bytes is warned of here.
FileError checkLogAfterScan(int fd, const char* logPath, const InputStart& start, Console& console);

// Closes the log after its scan: exit code 1 for a scan that failed, and for
// a log that changed while it was read (see checkLogAfterScan);
// exitCode::done otherwise.  Call it straight after the scan, while errno
// still tells why a read failed.
int finishLogScan(ScanStatus status, int fd, const char* logPath, const InputStart& start,
                  Console& console);

// Exit code 5 for a screen, 6 for the history, that is the same file as an
// input or as the other screen; found before anything is written.
int refuseOverlap(const NodePaths& paths, const RunInputs& inputs, bool withDailyScreen,
                  Console& console);

// How long a run waits for another run of the node to let go of its lock.
constexpr int historyLockWait = 30000;  // milliseconds

// The node's lock, held from before the history is read until the run's
// last output is written, so that two runs of a node (a timer and a cron
// line, a backfill by hand) take turns instead of one writing over what the
// other entered.  Let go when it goes out of scope.
class NodeLock {
 public:
  NodeLock() : lock_{-1, {nullptr, 0}} {}
  ~NodeLock() { releaseLock(lock_); }
  NodeLock(const NodeLock&) = delete;
  NodeLock& operator=(const NodeLock&) = delete;

  // Exit code 6 when another run held the lock for the whole wait; a lock
  // that cannot be had at all is only warned of, and the run goes on.
  int take(const NodePaths& paths, int waitMilliseconds, Console& console);

 private:
  FileLock lock_;
};

// Refuses outputs that are the same file as an input or as each other (see
// refuseOverlap), then takes the node's lock.  A run of the node replacing
// its files at this very moment frees their file numbers for its next new
// file, so that one file can seem to be another for a moment; such a run
// has made the lock file first, so an overlap seen while the lock file is
// there is looked at again under the lock, where nothing else replaces
// them.  A real overlap is refused before anything is written.
int lockOutputs(NodeLock& lock, const NodePaths& paths, const RunInputs& inputs,
                bool withDailyScreen, int lockWait, Console& console);

// Exit code 5 for either screen file.
int reportScreen(ReplaceStatus status, const char* path, FileRole role, FileError error,
                 Console& console);

// Exit code 6 for a history that is there but cannot be used.
int reportHistoryRead(HistoryRead read, const char* path, FileError error, Console& console);

// Exit code 6 for a history that cannot be replaced.
int reportHistoryWrite(ReplaceStatus status, const char* path, FileError error, Console& console);

// The daily update: its read, the already-generated case (no failure; the
// run goes on) and its write.
int reportTopDaysUpdate(const TopDaysUpdate& update, const char* path, Console& console);
