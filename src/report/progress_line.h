// The percentage of a long log read so far, for a run at a terminal.
#pragma once

#include "log/all_days_scanner.h"
#include "platform/console.h"

// The percentage of the log read so far, rewritten in place on standard
// error when the log is large and standard error a terminal: `progress`
// is set for the scan then, and the line ends when `line` goes.
struct ProgressLine {
  ProgressLine(Console& console, const char* path, unsigned long long size,
               unsigned long long progressFrom);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  Console* console;
  const char* path;
  unsigned long long size;
  int shown;
  ScanProgress progress;
  const ScanProgress* wanted;  // &progress, or null when no line is shown
};
