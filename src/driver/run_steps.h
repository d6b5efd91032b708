// The steps a daily run and a backfill share, each turning its failure into
// the console line and the exit code both programs give for it, and a
// diagnostic on standard error that names the file and the reason.
#pragma once

#include "driver/configuration.h"
#include "driver/diagnostics.h"
#include "history/top_days.h"
#include "platform/atomic_file.h"
#include "platform/console.h"
#include "platform/paths.h"

// Reads the configuration named by the first argument (KELBRO.CFG when there
// is none) and checks its open hours.  exitCode::done when both are good;
// the warnings about its values are written either way.
int readNodeConfiguration(const char* configArgument, char (&configPath)[pathBufferSize],
                          Configuration& config, Console& console);

// Opens the node's log; the descriptor, or -1 once the failure is told.
int openNodeLog(const char* logPath, Console& console);

// Exit code 1 for a log that could not be read to its end.  `error` is the
// errno of the failed read.
int reportLogReadError(const char* logPath, int error, Console& console);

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
