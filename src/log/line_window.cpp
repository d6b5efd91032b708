/*
 * Empties a window: each slot becomes an empty string of length 0.
 */
#include "log/line_window.h"

void clearWindow(LineWindow& window) {
  for (int i = 0; i < windowLines; ++i) {
    window.slots[i][0] = '\0';
    window.lengths[i] = 0;
  }
  window.head = 0;
}
