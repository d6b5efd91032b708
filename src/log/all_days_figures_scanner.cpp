#include "log/all_days_figures_scanner.h"

#include <memory>

#include "log/figure_masks.h"
#include "log/line_starts.h"
#include "platform/dos_text_reader.h"

// Most lines of a log are a read of their own, byte for byte: a line of at
// most one read, with no byte that a read would drop or stop at.  The scan
// walks the raw buffer 64 bytes a step, finding the line ends and the odd
// bytes by the bit masks of byte_masks.h, and hands such lines to the rules
// straight from the buffer.  Anything else, and the end of the file, is
// taken by exact reads up to the next line start after it.
//
// Inside a block every line counts.  While no block is open only a date
// line can open one, so the walk passes over the steps that hold no marked
// line in a loop without calls, as the backfill's scan does, and tells the
// rules the read before the next line it hands them.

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

// Takes one exact read; false when it met the end of the file, and then
// it is not examined.
bool readOne(Scanner& scan, bool& endsLine) {
  char* line = scan.slots[scan.slot];
  DosRead read = scan.reader->readLine(scan.slots[scan.slot]);
  if (read.metEnd)
    return false;
  examineFigureRead(*scan.blocks, line, read.textLength);
  scan.slot ^= 1;
  endsLine = line[read.length - 1] == '\n';
  return true;
}

// Takes reads one by one from a line start until a read that ends a line
// lies beyond the file offset `past`.  False when the file ends first.
bool readExactly(Scanner& scan, unsigned long long past) {
  holdPrevious(scan);
  for (;;) {
    bool endsLine = false;
    if (!readOne(scan, endsLine))
      return false;
    if (endsLine && scan.reader->view().offset > past)
      return true;
  }
}

// Where a walk over the buffer stopped: always at a line start.
struct Walk {
  std::size_t lineStart;
  bool trouble;           // the line at lineStart needs exact reads ...
  std::size_t troubleAt;  // ... at least up to this byte
};

// The lines of the buffer as a walk takes them.
struct LineWalk {
  const char* data;
  FigureBlocks* blocks;
  std::size_t lineStart;      // of the line not yet ended
  bool mayEnter;              // it may hold " entered"
  bool skipped;               // lines were passed over since the last one examined
  std::size_t previousStart;  // the last line passed over
  std::size_t previousEnd;    // its line feed
};

// Passed-over lines leave the rules one read behind; they learn the last.
void catchUp(LineWalk& walk) {
  if (!walk.skipped)
    return;
  resumeFigureReads(*walk.blocks, walk.data + walk.previousStart,
                    rawReadLength(walk.data, walk.previousStart, walk.previousEnd));
  walk.skipped = false;
}

// Hands the ordinary line [start, lineFeed] to the rules, or passes it
// over while no block is open and it cannot open one.
[[gnu::always_inline]] inline void takeLine(LineWalk& walk, std::size_t start, std::size_t lineFeed,
                                            bool mayEnter) {
  const char* text = walk.data + start;
  if (anyBlockOpen(*walk.blocks) ||
      (lineFeed - start > eventColumn && mayStartDateText(text[eventColumn]))) {
    catchUp(walk);
    examineFigureRead(*walk.blocks, text, rawReadLength(walk.data, start, lineFeed), mayEnter);
    return;
  }
  walk.skipped = true;
  walk.previousStart = start;
  walk.previousEnd = lineFeed;
}

Walk stopWalk(LineWalk& walk, bool trouble, std::size_t troubleAt) {
  catchUp(walk);
  return Walk{walk.lineStart, trouble, troubleAt};
}

std::uint64_t bitsBelow(unsigned k) {
  return k >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << k) - 1;
}

// Bits from k on (k below 64).
std::uint64_t bitsFrom(unsigned k) { return ~std::uint64_t{0} << k; }

unsigned lastBit(std::uint64_t bits) { return 63 - static_cast<unsigned>(__builtin_clzll(bits)); }

// The lines that end in the step at i; false when the walk must stop at
// walk.lineStart, with `troubleAt` set.
[[gnu::always_inline]] inline bool takeStep(LineWalk& walk, const FigureMasks& figureMasks,
                                            std::size_t i, std::size_t& troubleAt) {
  const LineMasks& masks = figureMasks.lines;
  // Only lines that end before an odd byte are ordinary.
  unsigned oddAt = masks.odd != 0 ? static_cast<unsigned>(__builtin_ctzll(masks.odd)) : 64;
  std::uint64_t ends = masks.lineFeeds & bitsBelow(oddAt);
  // The places where " entered" may begin, by the lines they stand in.
  std::uint64_t entered = figureMasks.entered;
  for (; ends != 0; ends &= ends - 1) {
    unsigned bit = static_cast<unsigned>(__builtin_ctzll(ends));
    std::size_t lineFeed = i + bit;
    if (lineFeed + 1 - walk.lineStart > dosReadLimit) {
      troubleAt = walk.lineStart + dosReadLimit;
      return false;
    }
    bool mayEnter = walk.mayEnter || (entered & bitsBelow(bit + 1)) != 0;
    takeLine(walk, walk.lineStart, lineFeed, mayEnter);
    walk.lineStart = lineFeed + 1;
    walk.mayEnter = false;
    entered &= bit == 63 ? 0 : bitsFrom(bit + 1);
  }
  walk.mayEnter = walk.mayEnter || entered != 0;
  if (oddAt < 64) {
    troubleAt = i + oddAt;
    return false;
  }
  // The line not yet ended must still fit in one read, its line end
  // included.
  if (i + maskBytes - walk.lineStart >= dosReadLimit) {
    troubleAt = walk.lineStart + dosReadLimit;
    return false;
  }
  return true;
}

// From step i on, the first step that must be taken while no block is
// open: one with an odd byte, no line feed at all (a line may be growing
// long) or a marked line; or where fewer than lineMaskReach bytes are left.
// The line not yet ended at step i must not be marked.  Sets the walk to
// the last line passed over.
template <class Masks>
[[gnu::always_inline]] inline std::size_t quietSteps(LineWalk& walk, std::size_t i,
                                                     std::size_t end) {
  std::uint64_t lastLineFeeds = 0;
  std::size_t from = i;
  for (; i + lineMaskReach <= end; i += maskBytes) {
    LineMasks masks = Masks::at(walk.data + i).lines;
    if (((masks.marked & masks.lineFeeds) | masks.odd) != 0 || masks.lineFeeds == 0)
      break;
    lastLineFeeds = masks.lineFeeds;
  }
  if (i == from)
    return i;
  // The line not yet ended is not looked at unless a block opens, which
  // only a marked line can do; so it need not be known exactly.
  walk.mayEnter = true;
  std::size_t lineFeed = i - maskBytes + lastBit(lastLineFeeds);
  walk.skipped = true;
  walk.previousStart = lineStartBefore(walk.data, lineFeed, walk.lineStart);
  walk.previousEnd = lineFeed;
  walk.lineStart = lineFeed + 1;
  return i;
}

// Hands every ordinary line of the view, from its start (a line start), to
// the rules, until a line that is not ordinary or until fewer than
// lineMaskReach bytes are left.
template <class Masks>
[[gnu::always_inline]] inline Walk walkLines(const char* data, std::size_t end,
                                             FigureBlocks& blocks) {
  LineWalk walk{data, &blocks, 0, false, false, 0, 0};
  for (std::size_t i = 0; i + lineMaskReach <= end; i += maskBytes) {
    // The step's masks mark the lines that begin after its line feeds; the
    // line already begun is looked at here.  It must be short enough to end
    // in the step as one read, or its second read could hold a date.
    bool quiet = !anyBlockOpen(blocks) && walk.lineStart + dosReadLimit >= i + maskBytes &&
                 !marksLine(data[walk.lineStart + eventColumn]);
    if (quiet) {
      i = quietSteps<Masks>(walk, i, end);
      if (i + lineMaskReach > end)
        break;
    }
    std::size_t troubleAt;
    if (!takeStep(walk, Masks::at(data + i), i, troubleAt))
      return stopWalk(walk, true, troubleAt);
  }
  return stopWalk(walk, false, 0);
}

using WalkFunction = Walk (*)(const char* data, std::size_t end, FigureBlocks& blocks);

[[gnu::noinline]] Walk walkPlain(const char* data, std::size_t end, FigureBlocks& blocks) {
  return walkLines<PlainFigureMasks>(data, end, blocks);
}

[[gnu::noinline]] Walk walk16(const char* data, std::size_t end, FigureBlocks& blocks) {
  return walkLines<VectorFigureMasks<Bytes16>>(data, end, blocks);
}

#ifdef KELBRO_HAVE_WIDE_BYTES
[[gnu::noinline]] kelbroAvx2 Walk walk32(const char* data, std::size_t end, FigureBlocks& blocks) {
  return walkLines<VectorFigureMasks<Bytes32>>(data, end, blocks);
}

[[gnu::noinline]] kelbroAvx512 Walk walk64(const char* data, std::size_t end,
                                           FigureBlocks& blocks) {
  return walkLines<VectorFigureMasks<Bytes64>>(data, end, blocks);
}
#endif

// `method` is one the processor runs.
WalkFunction walkFor(ScanMethod method) {
  switch (method) {
    case ScanMethod::plain:
      return walkPlain;
    case ScanMethod::vector16:
      return walk16;
#ifdef KELBRO_HAVE_WIDE_BYTES
    case ScanMethod::vector32:
      return walk32;
    case ScanMethod::vector64:
      return walk64;
#else
    case ScanMethod::vector32:
    case ScanMethod::vector64:
      break;
#endif
  }
  return walkPlain;
}

void reportProgress(const Scanner& scan) {
  if (scan.progress == nullptr)
    return;
  DosView view = scan.reader->view();
  scan.progress->report(scan.progress->context, view.offset + view.size);
}

bool scanBufferLines(Scanner& scan, ScanMethod method) {
  WalkFunction walk = walkFor(runnableScanMethod(method));
  DosTextReader& reader = *scan.reader;
  for (;;) {
    DosView view = reader.view();
    Walk stop = walk(view.data, view.size, *scan.blocks);
    reader.skip(stop.lineStart);
    if (stop.trouble) {
      if (!readExactly(scan, view.offset + stop.troubleAt))
        break;
      continue;
    }
    holdPrevious(scan);
    if (!reader.refill(0)) {
      // The end of the file, or a read error: the last bytes one by one.
      readExactly(scan, ~0ull);
      break;
    }
    reportProgress(scan);
  }
  return !reader.failed();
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

// The whole scan, by exact reads when `method` is null.
ScanStatus scan(int fd, const FigureOptions& options, const ScanProgress* progress,
                const ScanMethod* method, LogFigures& figures) {
  std::unique_ptr<char[]> buffer(new char[scanBufferSize]);
  auto blocks = std::make_unique<FigureBlocks>();
  initFigureBlocks(*blocks, options);
  DosTextReader reader(fd, buffer.get(), scanBufferSize);
  auto scanner = std::make_unique<Scanner>();
  scanner->reader = &reader;
  scanner->blocks = blocks.get();
  scanner->progress = progress;
  scanner->slot = 0;
  bool ok = method != nullptr ? scanBufferLines(*scanner, *method) : scanExactReads(*scanner);
  figures = finishFigureBlocks(*blocks);
  return ok ? ScanStatus::ok : ScanStatus::readError;
}

}  // namespace

ScanStatus scanDayFigures(int fd, const FigureOptions& options, const ScanProgress* progress,
                          LogFigures& figures) {
  return scanDayFigures(fd, options, progress, fastestScanMethod(), figures);
}

ScanStatus scanDayFigures(int fd, const FigureOptions& options, const ScanProgress* progress,
                          ScanMethod method, LogFigures& figures) {
  return scan(fd, options, progress, &method, figures);
}

ScanStatus scanDayFiguresByReads(int fd, const FigureOptions& options, LogFigures& figures) {
  return scan(fd, options, nullptr, nullptr, figures);
}
