// The last ten reads of the log.  Line 0 is the read being examined, line k
// the one read k reads before it.  Kept as a ring of slots so that moving the
// window on copies nothing.
#pragma once

#include <cstddef>

#include "platform/dos_text_reader.h"

constexpr int windowLines = 10;

struct LineWindow {
  char slots[windowLines][dosLineSize];
  std::size_t lengths[windowLines];  // text lengths (up to a byte 0)
  int head;                          // slot of line 0
};

inline int windowSlot(const LineWindow& window, int k) {
  int slot = window.head - k;
  return slot < 0 ? slot + windowLines : slot;
}

inline const char* windowLine(const LineWindow& window, int k) {
  return window.slots[windowSlot(window, k)];
}

inline std::size_t windowLength(const LineWindow& window, int k) {
  return window.lengths[windowSlot(window, k)];
}

// Moves line 0 to line 1 and so on; returns the slot that becomes line 0.
inline char (&advanceWindow(LineWindow& window))[dosLineSize] {
  window.head = window.head + 1 == windowLines ? 0 : window.head + 1;
  return window.slots[window.head];
}

// Empties every line, as at the start of a scan.
void clearWindow(LineWindow& window);
