// Which step of a run a recorded file call belongs to, so that a fault
// sweep knows what the run must say when that call fails.
#pragma once

#include <cstddef>
#include <vector>

#include "fault_injection.h"

enum class Step {
  config,
  logOpen,  // opening the log and looking at what it is
  logRead,  // the scan's reads, and the look at the log after them
  logClose,
  preflight,   // looking for an output over an input, before anything is written
  lock,        // the node's lock
  screenLook,  // reading what the top-days screen lists, for a warning
  dailyScreen,
  historyRead,
  historyWrite,
  topScreen,
  unknown,
};

struct Place {
  Step step;
  bool afterRename;  // the directory sync, once the new file is in place
};

// The step that calls[index] belongs to, for a run on the node files.
Place placeOf(const std::vector<fault::Call>& calls, std::size_t index);
