#include "platform/mapped_windows.h"

// Files are never mapped here (fsMapUnit() is 0): there is nothing to watch.
void watchWindow(WatchedWindow& window) {
  window.cut = 0;
  window.next = nullptr;
}

void unwatchWindow(WatchedWindow&) {}
