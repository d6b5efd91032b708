#include "log/log_scanner.h"

#include <cstdint>
#include <cstring>

#include "log/session_events.h"
#include "log/skip_search.h"
#include "platform/dos_text_reader.h"

// The scan takes the log one read at a time wherever a read can matter: in
// yesterday's blocks and around anything unusual.  Between blocks it jumps
// from one raw occurrence of the date text to the next (see skip_search.h),
// and only steps back a few lines to rebuild the window before each one.

namespace {

constexpr std::size_t scanBufferSize = 256 * 1024;
// Bytes kept before the search position when the buffer is refilled: more
// than ten lines of the short lines the search lets pass.
constexpr std::size_t keepBytes = 4096;

char scanBuffer[scanBufferSize];
ScanState scanState;

struct Scan {
  DosTextReader reader;
  ScanState* state;
  SkipSearch search;
  ScanMethod method;
  std::uint64_t exactUntil;  // file offset up to which reads are taken one by one
};

std::uint64_t offsetOf(const DosTextReader& reader, std::size_t index) {
  return reader.base + index;
}

// The start of the line holding `index`, or `floor` if no line feed lies
// between them.
std::size_t lineStartBefore(const char* data, std::size_t index, std::size_t floor) {
  if (index <= floor)
    return index;
  const void* lineFeed = memrchr(data + floor, '\n', index - floor);
  return lineFeed != nullptr
             ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - data) + 1
             : floor;
}

// Where to take up reads again so that, by the time the read at `stop` is
// examined, the window holds only real reads: ten line starts back, but not
// before `floor`, where the window is known.
std::size_t resyncPoint(const char* data, std::size_t stop, std::size_t floor) {
  std::size_t at = lineStartBefore(data, stop, floor);
  for (int lines = 0; lines < windowLines && at > floor; ++lines)
    at = lineStartBefore(data, at - 1, floor);
  return at;
}

// From a line start outside any block, with the window as it stands, finds
// the next place where reads must be taken one by one again, and sets the
// reader there.  At the end of the file, or after a read error, that is
// the rest of what the buffer holds; the reader keeps the error for the
// caller.
void skipAhead(Scan& scan) {
  DosTextReader& reader = scan.reader;
  std::size_t known = reader.begin;  // the window is exact here
  bool knownKept = true;
  std::size_t pos = reader.begin;
  std::size_t lineStart = pos;
  std::size_t stop;
  bool atTail = false;
  for (;;) {
    std::size_t limit = reader.end > scan.search.length ? reader.end - scan.search.length : 0;
    if (pos < limit) {
      stop = findSkipStop(reader.buffer, pos, limit, lineStart, scan.search, scan.method);
      if (stop < limit)
        break;
      pos = limit;
    }
    std::size_t keepFrom = pos > keepBytes ? lineStartBefore(reader.buffer, pos - keepBytes, 0) : 0;
    if (lineStart < keepFrom)
      keepFrom = lineStart;
    if (knownKept && known > keepFrom)
      keepFrom = known;
    std::size_t shift;
    bool more = dosRefill(reader, keepFrom, shift);
    pos -= shift;
    lineStart -= shift;
    if (known >= shift) {
      known -= shift;
    } else {
      known = 0;
      knownKept = false;
    }
    if (!more) {
      // The end of the file (or a read error): read what is left one by one.
      stop = pos;
      atTail = true;
      break;
    }
  }
  std::size_t resume = resyncPoint(reader.buffer, stop, known);
  if (resume != known || !knownKept)
    clearWindow(scan.state->window);  // the reads before `resume` are not needed
  reader.begin = resume;
  scan.exactUntil = atTail ? UINT64_MAX : offsetOf(reader, stop) + 1;
}

bool endsLine(const char (&line)[dosLineSize], const DosRead& read) {
  return read.length > 0 && line[read.length - 1] == '\n';
}

}  // namespace

ScanStatus scanLog(int fd, const char* dateText, DayStatistics& stats) {
  return scanLog(fd, dateText, stats, fastestScanMethod());
}

ScanStatus scanLog(int fd, const char* dateText, DayStatistics& stats, ScanMethod method) {
  Scan scan;
  scan.method = runnableScanMethod(method);
  dosReaderInit(scan.reader, fd, scanBuffer, scanBufferSize);
  scan.state = &scanState;
  initScanState(scanState, dateText, stats);
  std::size_t dateLength = std::strlen(dateText);
  scan.search = makeSkipSearch(dateText, dateLength);
  bool canSkip = dateLength >= 2;
  scan.exactUntil = 0;

  LineWindow& window = scanState.window;
  char(*slot)[dosLineSize] = &window.slots[window.head];
  for (;;) {
    DosRead read = dosReadLine(scan.reader, *slot);
    window.lengths[window.head] = read.textLength;
    if (read.metEnd)
      break;
    examineLine(scanState);
    if (canSkip && !scanState.inBlock && endsLine(*slot, read) &&
        offsetOf(scan.reader, scan.reader.begin) >= scan.exactUntil)
      skipAhead(scan);
    slot = &advanceWindow(window);
  }
  return scan.reader.failed ? ScanStatus::readError : ScanStatus::ok;
}
