#include "figures/all_days_figures_scanner.h"

#include <memory>

#include "figures/figure_masks.h"
#include "log/buffer_walks.h"
#include "log/line_starts.h"
#include "log/mask_bits.h"
#include "log/read_kinds.h"
#include "log/scan_widths.h"
#include "platform/dos_text_reader.h"

// Most lines of a log are a read of their own, byte for byte: a line of at
// most one read, with no byte that a read would drop or stop at.  The scan
// hands such lines to the rules straight from the raw buffer, and takes
// anything else, and the end of the file, by exact reads up to the next
// line start after it.
//
// Inside a block every line counts: the scan takes the masks of the 64
// bytes from each line's start (figure_masks.h), which tell where the line
// ends, whether it is ordinary and whether " entered" may stand in it, and
// hands the line to the rules.  A line costs the same few steps whatever
// the lines around it, and the rules, not the walk, decide what it is.
//
// While no block is open only a date line right after a CONNECT line can
// open one.  The scan passes over the lines 64 bytes a step, in a loop
// without calls, until a step holds a line that begins with a digit at the
// event column (or a byte that is not ordinary, or no line end); a digit
// line whose line before is a CONNECT line goes to the rules with that line
// before it, and the lines are taken one by one from there.  Every line the
// walk passes over is shorter than two steps, so none is more than one read.

namespace {

// The walk reads each buffer just after the kernel has copied the file
// into it: a buffer that stays within the processor's second-level cache
// is still there when the walk comes, where a larger one is not.
constexpr std::size_t scanBufferSize = 256 * 1024;
// The figure scan copies the log into its buffers: through a mapping, the
// time its threads wait for the bytes costs as much as the copy saves.
// KELBRO_READ_WINDOW maps it all the same, for tests and for timing.
constexpr std::size_t scanWindowSize = 0;
static_assert(mappedSlack >= readSlack);

struct Scanner {
  DosTextReader* reader;
  FigureBlocks* blocks;
  const ScanProgress* progress;
  // The reads of the exact path take turns in two slots, so that the read
  // before stays where the rules saw it; a third holds a buffer line that
  // the buffer is about to lose.
  char slots[3][dosLineSize + readSlack];
  int slot;
};

// The read before stays readable while the buffer is refilled or read by
// exact reads.
void holdPrevious(Scanner& scan) {
  holdPreviousRead(*scan.blocks, scan.slots[2]);
  scan.slot = 0;
}

// Takes one exact read; false when it met the end of the file, and then
// it is not examined.
bool readOne(Scanner& scan, bool& endsLine) {
  char* line = scan.slots[scan.slot];
  // The read takes the slot's first dosLineSize bytes; the rest is slack.
  DosRead read = scan.reader->readLine(*reinterpret_cast<char(*)[dosLineSize]>(line));
  if (read.metEnd)
    return false;
  examineFigureRead(*scan.blocks, line, read.textLength);
  scan.slot ^= 1;
  endsLine = line[read.length - 1] == '\n';
  return true;
}

// Takes reads one by one from a line start until a read that ends a line
// lies beyond the file offset `past`.  False when the file ends first.
bool readPast(Scanner& scan, unsigned long long past) {
  holdPrevious(scan);
  for (;;) {
    bool endsLine = false;
    if (!readOne(scan, endsLine))
      return false;
    if (endsLine && scan.reader->view().offset > past)
      return true;
  }
}

// An ordinary line, as the walk hands it to the rules.
struct Line {
  std::size_t length;           // of its read, the line end counted once
  std::size_t next;             // the start of the line after it
  std::uint64_t enteredPlaces;  // where " entered" may begin in it (message_line.h)
};

// What the walk does after the lines taken one by one: pass over the lines
// that cannot open a block (none is open, and the last read was no CONNECT
// line), give the buffer back to be refilled (too few bytes are left), or
// take exact reads (a line the buffer does not show as its read).
enum class ThenWalk { passQuietLines, giveBufferBack, takeExactReads };

// Where the lines taken one by one stopped, at a line start, and what the
// walk does from there (exact reads up to `troubleAt`).
struct OneByOneEnd {
  std::size_t lineStart;
  ThenWalk then;
  std::size_t troubleAt;
};

// A line that does not end in the 64 bytes from its start, found byte by
// byte: lines as long are few.  False with `troubleAt` set when it is not
// ordinary; `stop` when the buffer may end before it does.
bool longLine(const char* data, std::size_t end, std::size_t start, Line& line,
              std::size_t& troubleAt, bool& stop) {
  stop = start + dosReadLimit + figureMaskReach > end;
  if (stop)
    return false;
  const char* text = data + start;
  for (std::size_t i = 0; i < dosReadLimit; ++i) {
    char c = text[i];
    if (c == '\n') {
      line.length = i > 0 && text[i - 1] == '\r' ? i : i + 1;
      line.next = start + i + 1;
      line.enteredPlaces = enteredAnywhere;
      return true;
    }
    if (isOddByte(c, text[i + 1])) {
      troubleAt = start + i;
      return false;
    }
  }
  // Longer than one read: its second read could be anything, a date too.
  troubleAt = start + dosReadLimit;
  return false;
}

// Hands the lines from `start` to the rules one by one while a block is
// open, or the last read is a CONNECT line, and then at least one.
template <class Masks>
[[gnu::always_inline]] inline OneByOneEnd linesOneByOne(const char* data, std::size_t end,
                                                        std::size_t start, FigureBlocks& blocks) {
  while (start + figureMaskReach <= end) {
    ReadMasks masks = Masks::line(data + start);
    Line line;
    if (masks.lineFeeds != 0) {
      unsigned lineFeed = lowestBit(masks.lineFeeds);
      std::uint64_t inLine = bitsBelow(lineFeed);
      // A carriage return right before the line feed is the CR LF line
      // end, no odd byte; the read counts the line end once.
      std::uint64_t odd = masks.odd & inLine;
      if (odd != 0)
        return OneByOneEnd{start, ThenWalk::takeExactReads, start + lowestBit(odd)};
      line.length = lineFeed + 1 - (lineFeed > 0 && data[start + lineFeed - 1] == '\r' ? 1 : 0);
      line.next = start + lineFeed + 1;
      line.enteredPlaces = masks.entered & inLine;
    } else {
      std::size_t troubleAt = 0;
      bool stop = false;
      if (!longLine(data, end, start, line, troubleAt, stop))
        return OneByOneEnd{start, stop ? ThenWalk::giveBufferBack : ThenWalk::takeExactReads,
                           troubleAt};
    }
    examineFigureRead(blocks, data + start, line.length, line.enteredPlaces);
    start = line.next;
    if (mayPassOverReads(blocks))
      return OneByOneEnd{start, ThenWalk::passQuietLines, 0};
  }
  return OneByOneEnd{start, ThenWalk::giveBufferBack, 0};
}

// Passes over the lines from `start` (the line after one the rules have
// examined, which is not a CONNECT line) while no block can open: returns
// the start of a date line whose line before is a CONNECT line, or of the
// line where a step was not quiet, having told the rules the read before
// it.
template <class Masks>
[[gnu::always_inline]] inline std::size_t passQuietLines(const char* data, std::size_t end,
                                                         std::size_t start, FigureBlocks& blocks) {
  // Steps begin at the line feed before a line start, so that a date line
  // at `start` is marked too.
  std::size_t step = start - 1;
  std::size_t lastLineFeed = step;
  for (; step + figureMaskReach <= end; step += maskBytes) {
    QuietMasks masks = Masks::quiet(data + step);
    if (masks.odd != 0 || masks.lineFeeds == 0)
      break;
    for (std::uint64_t dates = masks.dateLines; dates != 0; dates &= dates - 1) {
      unsigned bit = lowestBit(dates);
      std::size_t connectEnd = step + bit;
      if (connectEnd == start - 1)
        continue;  // the read examined last, no CONNECT line
      std::uint64_t before = masks.lineFeeds & bitsBelow(bit);
      std::size_t connectStart = (before != 0 ? step + highestBit(before) : lastLineFeed) + 1;
      std::size_t length = rawReadLength(data, connectStart, connectEnd);
      if (readKind(data + connectStart, length) == connectRead) {
        resumeFigureReads(blocks, data + connectStart, length);
        return connectEnd + 1;
      }
    }
    lastLineFeed = step + highestBit(masks.lineFeeds);
  }
  // The lines one by one from the one holding this step's first byte.
  std::size_t next = lastLineFeed + 1;
  if (next > start) {
    std::size_t before = lineStartBefore(data, lastLineFeed, start);
    resumeFigureReads(blocks, data + before, rawReadLength(data, before, lastLineFeed));
  }
  return next;
}

// Hands every ordinary line of the view, from its start (a line start), to
// the rules, or passes it over, until a line that is not ordinary or until
// fewer than figureMaskReach bytes are left.
template <class Masks>
[[gnu::always_inline]] inline WalkEnd walkLines(const char* data, std::size_t end,
                                                FigureBlocks& blocks) {
  std::size_t start = 0;
  for (;;) {
    OneByOneEnd stop = linesOneByOne<Masks>(data, end, start, blocks);
    if (stop.then != ThenWalk::passQuietLines)
      return WalkEnd{stop.lineStart, stop.then == ThenWalk::takeExactReads, stop.troubleAt};
    start = passQuietLines<Masks>(data, end, stop.lineStart, blocks);
  }
}

// The walk over a view, at each width.
struct WalkScan {
  using Function = WalkEnd (*)(const char* data, std::size_t end, FigureBlocks& blocks);
  template <class Width>
  [[gnu::always_inline]] static inline WalkEnd run(const char* data, std::size_t end,
                                                   FigureBlocks& blocks) {
    return walkLines<FigureMasksOf<Width>>(data, end, blocks);
  }
};

void reportProgress(const Scanner& scan) {
  if (scan.progress == nullptr)
    return;
  DosView view = scan.reader->view();
  scan.progress->report(scan.progress->context, view.offset + view.size);
}

// The figure scan's steps of walkBuffers.
struct FigureWalks {
  Scanner& scan;
  WalkScan::Function walkOver;

  WalkEnd walk(const char* data, std::size_t size) { return walkOver(data, size, *scan.blocks); }
  bool readExactly(unsigned long long past) { return readPast(scan, past); }
  void beforeRefill() { holdPrevious(scan); }
  void afterRefill() { reportProgress(scan); }
};

bool scanBufferLines(Scanner& scan, ScanMethod method) {
  FigureWalks walks{scan, scanFor<WalkScan>(method)};
  return walkBuffers(*scan.reader, walks);
}

bool scanExactReads(Scanner& scan) {
  unsigned long long reported = 0;
  for (bool endsLine = false; readOne(scan, endsLine);) {
    DosView view = scan.reader->view();
    if (view.offset + view.size != reported) {
      reportProgress(scan);
      reported = view.offset + view.size;
    }
  }
  return !scan.reader->failed();
}

// Scans with `reader` into `blocks`, already set up; by exact reads when
// `method` is null.
bool scanWith(DosTextReader& reader, FigureBlocks& blocks, const ScanProgress* progress,
              const ScanMethod* method) {
  auto scanner = std::make_unique<Scanner>();
  scanner->reader = &reader;
  scanner->blocks = &blocks;
  scanner->progress = progress;
  scanner->slot = 0;
  return method != nullptr ? scanBufferLines(*scanner, *method) : scanExactReads(*scanner);
}

// The rules look a little beyond a read's end (readSlack): the bytes after
// the buffer are there for them, and stay zero.
std::unique_ptr<char[]> scanBuffer() {
  return std::unique_ptr<char[]>(new char[scanBufferSize + readSlack]());
}

// The whole scan, by exact reads when `method` is null.
ScanStatus scan(int fd, const FigureOptions& options, const ScanProgress* progress,
                const ScanMethod* method, LogFigures& figures) {
  std::unique_ptr<char[]> buffer = scanBuffer();
  auto blocks = std::make_unique<FigureBlocks>();
  initFigureBlocks(*blocks, options);
  DosTextReader reader(fd, buffer.get(), scanBufferSize);
  reader.mapWindows(scanWindowSize);
  bool ok = scanWith(reader, *blocks, progress, method);
  figures = finishFigureBlocks(*blocks);
  return ok ? ScanStatus::ok : ScanStatus::readError;
}

}  // namespace

ScanStatus scanDayFigures(int fd, const FigureOptions& options, const ScanProgress* progress,
                          ScanMethod method, LogFigures& figures) {
  return scan(fd, options, progress, &method, figures);
}

ScanStatus scanDayFiguresByReads(int fd, const FigureOptions& options, LogFigures& figures) {
  return scan(fd, options, nullptr, nullptr, figures);
}

struct FigurePartScanner {
  std::unique_ptr<char[]> buffer = scanBuffer();
  FigureBlocks blocks;
};

FigurePartScanner* newFigurePartScanner() { return new FigurePartScanner; }
void deleteFigurePartScanner(FigurePartScanner* scanner) { delete scanner; }

ScanStatus scanFigurePart(FigurePartScanner& scanner, int fd, const LogPart& range,
                          const FigureOptions& options, const ScanProgress* progress,
                          ScanMethod method, FigurePart& part) {
  FigureBlocks& blocks = scanner.blocks;
  initFigureBlocks(blocks, options);
  blocks.partOfLog = range.begin > 0;
  DosTextReader reader(fd, scanner.buffer.get(), scanBufferSize, range.begin, range.end);
  reader.mapWindows(scanWindowSize);
  bool ok = scanWith(reader, blocks, progress, &method);
  part = finishFigurePart(blocks);
  return ok ? ScanStatus::ok : ScanStatus::readError;
}
