// What one examined log line does to the scan: the block rules and the
// event table, tested against the window of the last ten reads.
#pragma once

#include <cstddef>

#include "log/block_rules.h"
#include "log/day_statistics.h"
#include "log/line_window.h"

struct ScanState {
  LineWindow window;
  bool inBlock;
  LatestLogin login;
  const char* dateText;
  std::size_t dateLength;
  DayStatistics* stats;
};

void initScanState(ScanState& state, const char* dateText, DayStatistics& stats);

// Applies the block rules and, inside a block, every row of the event table
// to line 0 of the window.
void examineLine(ScanState& state);
