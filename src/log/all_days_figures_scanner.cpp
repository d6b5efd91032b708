#include "log/all_days_figures_scanner.h"

#include <cstring>
#include <memory>

#include "log/log_format.h"
#include "platform/dos_text_reader.h"

// Most lines of a log are a read of their own, byte for byte: a line of at
// most one read, with no byte that a read would drop or stop at.  Such a
// line is handed to the rules straight from the read buffer.  Anything
// else, and the end of the file, is taken by exact reads up to the next
// line start after it.  While no block is open, only a date line can open
// one, so the lines in between are passed over.

namespace {

constexpr std::size_t scanBufferSize = 1 << 20;

struct Scanner {
  DosTextReader* reader;
  FigureBlocks* blocks;
  const ScanProgress* progress;
  // The reads of the exact path take turns in two slots, so that the read
  // before stays where the rules saw it; a third holds a buffer line that
  // the buffer is about to lose.
  char slots[3][dosLineSize];
  int slot;
};

// The read before stays readable while the buffer is refilled or read by
// exact reads.
void holdPrevious(Scanner& scan) {
  holdPreviousRead(*scan.blocks, scan.slots[2]);
  scan.slot = 0;
}

// Takes reads one by one from a line start until a read that ends a line
// lies beyond the file offset `past`.  False when the file ends first.
bool readExactly(Scanner& scan, unsigned long long past) {
  holdPrevious(scan);
  DosTextReader& reader = *scan.reader;
  for (;;) {
    char* line = scan.slots[scan.slot];
    DosRead read = reader.readLine(scan.slots[scan.slot]);
    if (read.metEnd)
      return false;  // a read that meets the end is not examined
    examineFigureRead(*scan.blocks, line, read.textLength);
    scan.slot ^= 1;
    if (line[read.length - 1] == '\n' && reader.view().offset > past)
      return true;
  }
}

// Where a walk over the buffer stopped: always at a line start.
struct Walk {
  std::size_t lineStart;
  bool trouble;           // the line at lineStart needs exact reads ...
  std::size_t troubleAt;  // ... at least up to this byte
};

// The next byte 0 or 26, searched for a stretch at a time: a log full of
// them must not cost a search of the whole buffer for each.
struct StopBytes {
  const char* data;
  std::size_t end;
  std::size_t searchedTo;  // the bytes before here are searched
  std::size_t at;          // the first stop byte found there, or `end`
};

constexpr std::size_t stopSearchStretch = 64 * 1024;

// The first stop byte in [from, to), or `to`.
std::size_t findStopByte(const char* data, std::size_t from, std::size_t to) {
  const void* nul = std::memchr(data + from, 0, to - from);
  if (nul != nullptr)
    to = static_cast<std::size_t>(static_cast<const char*>(nul) - data);
  const void* eof = std::memchr(data + from, 26, to - from);
  return eof != nullptr ? static_cast<std::size_t>(static_cast<const char*>(eof) - data) : to;
}

// Whether a stop byte lies at or before `to`; the walk never goes back, so
// one found earlier still stands.
bool stopByteUpTo(StopBytes& stops, std::size_t to, std::size_t& at) {
  while (stops.at == stops.end && stops.searchedTo <= to && stops.searchedTo < stops.end) {
    std::size_t from = stops.searchedTo;
    std::size_t limit = from + stopSearchStretch < stops.end ? from + stopSearchStretch : stops.end;
    std::size_t found = findStopByte(stops.data, from, limit);
    stops.searchedTo = limit;
    if (found < limit)
      stops.at = found;
  }
  at = stops.at;
  return stops.at <= to;
}

// The lines from `from` on as the walk sees them.
struct LineWalk {
  Scanner* scan;
  StopBytes stops;
  bool skipped;  // lines passed over since the last one examined
  std::size_t previousStart;
  std::size_t previousLength;
};

// Passed-over lines leave the rules one read behind; they learn the last.
Walk endWalk(LineWalk& walk, Walk stop) {
  if (walk.skipped)
    resumeFigureReads(*walk.scan->blocks, walk.stops.data + walk.previousStart,
                      walk.previousLength);
  walk.skipped = false;
  return stop;
}

// Hands the ordinary line [start, start + length) to the rules, or passes
// it over while no block is open and it cannot open one.
void takeLine(LineWalk& walk, std::size_t start, std::size_t length) {
  FigureBlocks& blocks = *walk.scan->blocks;
  const char* text = walk.stops.data + start;
  if (anyBlockOpen(blocks) || (length > eventColumn && mayStartDateText(text[eventColumn]))) {
    endWalk(walk, Walk{});
    examineFigureRead(blocks, text, length);
    return;
  }
  walk.skipped = true;
  walk.previousStart = start;
  walk.previousLength = length;
}

// Hands every ordinary line of the reader's view to the rules, from its
// start (a line start), until a line that is not ordinary or the last
// whole line of the buffer.
Walk walkLines(Scanner& scan) {
  DosView view = scan.reader->view();
  const char* data = view.data;
  std::size_t end = view.size;
  std::size_t from = 0;
  LineWalk walk{&scan, StopBytes{data, end, from, end}, false, 0, 0};
  std::size_t start = from;
  while (start < end) {
    const void* found = std::memchr(data + start, '\n', end - start);
    std::size_t lineFeed =
        found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : end;
    if (lineFeed + 1 - start > dosReadLimit)
      return endWalk(walk, Walk{start, true, start + dosReadLimit});
    if (found == nullptr)
      break;
    std::size_t stopAt;
    if (stopByteUpTo(walk.stops, lineFeed, stopAt))
      return endWalk(walk, Walk{start, true, stopAt});
    std::size_t length = lineFeed + 1 - start;
    if (length > 1 && data[lineFeed - 1] == '\r')
      --length;  // the carriage return of CR LF is dropped
    // Any other carriage return would be dropped too, joining its neighbours.
    if (const void* stray = std::memchr(data + start, '\r', length - 1))
      return endWalk(walk, Walk{start, true,
                                static_cast<std::size_t>(static_cast<const char*>(stray) - data)});
    takeLine(walk, start, length);
    start = lineFeed + 1;
  }
  return endWalk(walk, Walk{start, false, 0});
}

bool scanBufferLines(Scanner& scan) {
  DosTextReader& reader = *scan.reader;
  for (;;) {
    Walk stop = walkLines(scan);
    unsigned long long troubleAt = reader.view().offset + stop.troubleAt;
    reader.skip(stop.lineStart);
    if (stop.trouble) {
      if (!readExactly(scan, troubleAt))
        break;
      continue;
    }
    holdPrevious(scan);
    if (!reader.refill(0)) {
      // The end of the file, or a read error: the last bytes one by one.
      readExactly(scan, ~0ull);
      break;
    }
    if (scan.progress != nullptr) {
      DosView view = reader.view();
      scan.progress->report(scan.progress->context, view.offset + view.size);
    }
  }
  return !reader.failed();
}

bool scanExactReads(Scanner& scan) {
  DosTextReader& reader = *scan.reader;
  unsigned long long reported = 0;
  for (;;) {
    char* line = scan.slots[scan.slot];
    DosRead read = reader.readLine(scan.slots[scan.slot]);
    if (read.metEnd)
      break;
    examineFigureRead(*scan.blocks, line, read.textLength);
    scan.slot ^= 1;
    DosView view = reader.view();
    unsigned long long offset = view.offset + view.size;
    if (scan.progress != nullptr && offset != reported) {
      scan.progress->report(scan.progress->context, offset);
      reported = offset;
    }
  }
  return !reader.failed();
}

}  // namespace

ScanStatus scanDayFigures(int fd, const FigureOptions& options, const ScanProgress* progress,
                          LogFigures& figures) {
  return scanDayFigures(fd, options, progress, FigureMethod::bufferLines, figures);
}

ScanStatus scanDayFigures(int fd, const FigureOptions& options, const ScanProgress* progress,
                          FigureMethod method, LogFigures& figures) {
  std::unique_ptr<char[]> buffer(new char[scanBufferSize]);
  auto blocks = std::make_unique<FigureBlocks>();
  initFigureBlocks(*blocks, options);
  DosTextReader reader(fd, buffer.get(), scanBufferSize);
  auto scan = std::make_unique<Scanner>();
  scan->reader = &reader;
  scan->blocks = blocks.get();
  scan->progress = progress;
  scan->slot = 0;
  bool ok = method == FigureMethod::exactReads ? scanExactReads(*scan) : scanBufferLines(*scan);
  figures = finishFigureBlocks(*blocks);
  return ok ? ScanStatus::ok : ScanStatus::readError;
}
