// The day a date line names: the date text at the event column of the line
// after a CONNECT line, which opens that day's block.  Both scans of every
// day read it the same way.  The days of a log come one after another, so
// most date lines repeat the last one's date: the last text read and its
// day are kept, and a line that begins with that text again is not read.
#pragma once

#include <cstddef>

#include "log/date_text.h"

struct DateLineCache {
  char text[dateTextSize];
  std::size_t length;  // 0: no date read yet
  int day;
};

void forgetDateLines(DateLineCache& cache);

// The day whose date text begins at the event column of the `length`
// bytes at `text` (more than eventColumn), or -1.
int dayOfDateLine(DateLineCache& cache, const char* text, std::size_t length);
