// One node's part of a report: its configuration, read as the daily run
// reads it, and every day's figures from its log.
#pragma once

#include <string>

#include "driver/configuration.h"
#include "figures/figure_blocks.h"
#include "platform/console.h"
#include "store/store_node_days.h"

struct NodeSource {
  std::string configPath;
  std::string logPath;
  long long logModified = 0;  // when the log was last written, in seconds since 1970
  Configuration config;
  LogFigures figures;
  // The days before earlier.until, summed, when a store gave only a few
  // of them whole (`figures` holds every day when until is 0).
  StoredEarlier earlier;
};

// Logs of this size and more get a running percentage on standard error
// when that is a terminal (for kelbro-backfill's 256 MiB, too).
constexpr unsigned long long reportProgressFrom = 256ull << 20;
constexpr unsigned long long noReportProgress = ~0ull;

// Reads the configuration at `configArgument` and scans its log.  Failures
// are told on the console's standard error as the daily run tells them;
// the result is an exit code (exitCode::done when `node` is filled).
int loadNodeSource(const std::string& configArgument, const FigureOptions& options,
                   unsigned long long progressFrom, Console& console, NodeSource& node);

// The two steps of loadNodeSource: the configuration and the log's path,
// then the figures from the log.
int readNodeSource(const std::string& configArgument, Console& console, NodeSource& node);
int scanNodeSource(const FigureOptions& options, unsigned long long progressFrom, Console& console,
                   NodeSource& node);
