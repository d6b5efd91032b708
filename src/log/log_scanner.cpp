#include "log/log_scanner.h"

#include <cstdint>
#include <cstring>

#include "log/line_starts.h"
#include "log/session_events.h"
#include "log/skip_search.h"
#include "platform/dos_text_reader.h"

// The scan takes the log one read at a time wherever a read can matter: in
// yesterday's blocks and around anything unusual.  Between blocks it jumps
// from one raw occurrence of the date text to the next (see skip_search.h),
// and only steps back a few lines to rebuild the window before each one.

namespace {

constexpr std::size_t scanBufferSize = 256 * 1024;
// The daily scan copies the log into its buffer: its search goes so fast
// that bytes fetched through a mapping (page after page, each a miss of
// the processor's look-ahead) cost it more time than the copy saves.
// KELBRO_READ_WINDOW maps it all the same, for tests and for timing.
constexpr std::size_t scanWindowSize = 0;

alignas(64) char scanBuffer[scanBufferSize];
ScanState scanState;

struct Scan {
  DosTextReader reader;
  ScanState* state;
  SkipSearch search;
  ScanMethod method;
  std::uint64_t exactUntil;  // file offset up to which reads are taken one by one
};

// A jump in progress, as indices into the reader's view; a refill moves
// them all.
struct Skip {
  std::size_t pos;    // where the search goes on
  std::size_t known;  // where the window is exact: the view's start when the jump began
  bool knownKept;     // ... and the buffer still holds the bytes from there on
};

// Finds the next place from skip.pos on where reads must be taken one by
// one again, among the bytes the view holds.  False when there is none
// there; skip.pos is then as far as the search could look.
bool findNextStop(const Scan& scan, Skip& skip, std::size_t& stop) {
  DosView view = scan.reader.view();
  std::size_t limit = view.size > scan.search.length ? view.size - scan.search.length : 0;
  if (skip.pos >= limit)
    return false;
  stop = findSkipStop(view.data, skip.pos, limit, scan.search, scan.method);
  if (stop < limit)
    return true;
  skip.pos = limit;
  return false;
}

// Makes room behind the view and reads more of the file.  What it keeps is
// what the window needs once the search stops: the window is exact at
// `known`, and the reads are taken up again ten line starts before the
// stop (see resumeReads), so the buffer must hold the bytes from `known`
// on or, once those are given up, the ten whole lines before the one at
// the search position.  The view starts at a line start, so those are
// found from there.  False when nothing more came: the end of the file, a
// read error, or ten lines that fill the whole buffer, after which the
// rest is read one by one.
bool refillKeepingWindow(Scan& scan, Skip& skip) {
  std::size_t keep = linesBack(scan.reader.view().data, skip.pos, 0, windowLines);
  if (skip.knownKept && skip.known > keep)
    keep = skip.known;
  bool more = scan.reader.refill(keep);
  skip.pos -= keep;
  if (skip.known >= keep) {
    skip.known -= keep;
  } else {
    skip.known = 0;
    skip.knownKept = false;
  }
  return more;
}

// Sets the reader where reads must be taken up again so that, by the time
// the read at `stop` is examined, the window holds only real reads: ten
// line starts back, but not before `known`.  Reads before that are not
// needed, so the window is emptied when they are not the ones it holds.
void resumeReads(Scan& scan, const Skip& skip, std::size_t stop) {
  std::size_t resume = linesBack(scan.reader.view().data, stop, skip.known, windowLines);
  if (resume != skip.known || !skip.knownKept)
    clearWindow(scan.state->window);
  scan.reader.skip(resume);
}

// From a line start outside any block, with the window as it stands, finds
// the next place where reads must be taken one by one, and sets the reader
// there.  At the end of the file, or after a read error, that is the rest
// of what the buffer holds; the reader keeps the error for the caller.
void skipAhead(Scan& scan) {
  Skip skip{0, 0, true};
  std::size_t stop;
  while (!findNextStop(scan, skip, stop)) {
    if (!refillKeepingWindow(scan, skip)) {
      // The end of the file (or a read error): read what is left one by one.
      resumeReads(scan, skip, skip.pos);
      scan.exactUntil = UINT64_MAX;
      return;
    }
  }
  scan.exactUntil = scan.reader.view().offset + stop + 1;
  resumeReads(scan, skip, stop);
}

bool endsLine(const char (&line)[dosLineSize], const DosRead& read) {
  return read.length > 0 && line[read.length - 1] == '\n';
}

}  // namespace

ScanStatus scanLog(int fd, const char* dateText, DayStatistics& stats) {
  return scanLog(fd, dateText, stats, chosenScanMethod());
}

ScanStatus scanLog(int fd, const char* dateText, DayStatistics& stats, ScanMethod method) {
  std::size_t dateLength = std::strlen(dateText);
  Scan scan{DosTextReader(fd, scanBuffer, scanBufferSize), &scanState,
            makeSkipSearch(dateText, dateLength), runnableScanMethod(method), 0};
  scan.reader.mapWindows(scanWindowSize);
  initScanState(scanState, dateText, stats);
  bool canSkip = dateLength >= 2;

  LineWindow& window = scanState.window;
  char(*slot)[dosLineSize] = &window.slots[window.head];
  for (;;) {
    DosRead read = scan.reader.readLine(*slot);
    window.lengths[window.head] = read.textLength;
    if (read.metEnd)
      break;
    examineLine(scanState);
    if (canSkip && !scanState.inBlock && endsLine(*slot, read) &&
        scan.reader.view().offset >= scan.exactUntil)
      skipAhead(scan);
    slot = &advanceWindow(window);
  }
  return scan.reader.failed() ? ScanStatus::readError : ScanStatus::ok;
}
