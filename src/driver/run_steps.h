// The steps a daily run and a backfill share, each turning its failure into
// the console line and the exit code both programs give for it.
#pragma once

#include "driver/configuration.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "screens/screen_status.h"
#include "screens/top_days.h"

// Reads the configuration named by the first argument (KELBRO.CFG when there
// is none) and checks its open hours.  exitCode::done when both are good.
int readNodeConfiguration(const char* configArgument, char (&configPath)[pathBufferSize],
                          Configuration& config, Console& console);

// Opens the configured log; the descriptor, or -1 once the failure is told.
int openNodeLog(const Configuration& config, char (&logPath)[pathBufferSize], Console& console);

// Exit code 5 for either screen file.
int reportScreen(ScreenStatus status, Console& console);

// Exit code 6 for every failure of the history; the already-generated case
// is no failure and the run goes on.
int reportHistory(HistoryStatus status, Console& console);
