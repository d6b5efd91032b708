#include "log/all_days_scanner.h"

#include <cstdint>
#include <cstring>

#include "log/byte_masks.h"
#include "log/line_starts.h"
#include "platform/dos_text_reader.h"

// Every day's blocks count here, so the scan cannot jump from one date text
// to the next as the daily one does.  It walks the raw buffer 64 bytes a
// step instead, finding the line ends and the lines that may matter by bit
// masks, and hands those lines to the rules straight from the buffer: a line
// of at most one read, with nothing in it that a read would drop or stop
// at, is its own read.  Anything else is taken by exact reads up to the
// next line start after it.
//
// Most steps hold no line to look at.  A loop without calls, which keeps
// its vector constants in registers, passes over those; the few others are
// taken one by one.

namespace {

constexpr std::size_t scanBufferSize = 256 * 1024;

char scanBuffer[scanBufferSize];

// Where a walk over the buffer stopped: always at a line start.
struct Walk {
  std::size_t lineStart;
  bool trouble;           // the line at lineStart needs exact reads ...
  std::size_t troubleAt;  // ... at least up to this byte
};

// The walk's view of the lines: where it began, where the unfinished line
// starts, and whether that line is marked.
struct WalkState {
  const char* data;
  DayBlocks* blocks;
  std::size_t from;
  bool connectBeforeFrom;  // the read before `from` is a CONNECT line
  std::size_t lineStart;
  bool pending;
};

// Whether the read before the line at `start` is a CONNECT line.  Every line
// the walk has passed is ordinary, so that read is the raw line before.
bool connectBefore(const WalkState& walk, std::size_t start) {
  if (start == walk.from)
    return walk.connectBeforeFrom;
  std::size_t lineFeed = start - 1;
  std::size_t begin = lineStartBefore(walk.data, lineFeed, walk.from);
  return isConnectRead(walk.data + begin, rawReadLength(walk.data, begin, lineFeed));
}

// Hands the ordinary line [start, lineFeed] to the rules.
[[gnu::always_inline]] inline void examineLine(WalkState& walk, std::size_t start,
                                               std::size_t lineFeed) {
  const char* text = walk.data + start;
  std::size_t length = rawReadLength(walk.data, start, lineFeed);
  DayBlocks& blocks = *walk.blocks;
  // Only a date line asks about the read before it.
  blocks.lastWasConnect =
      length > eventColumn && mayStartDateText(text[eventColumn]) && connectBefore(walk, start);
  examineDayRead(blocks, text, length);
}

std::uint64_t bitsBelow(unsigned k) {
  return k >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << k) - 1;
}

// The highest line feed of a step that has one.
unsigned lastLineFeed(std::uint64_t lineFeeds) {
  return 63 - static_cast<unsigned>(__builtin_clzll(lineFeeds));
}

// Ends a walk at the unfinished line, leaving the rules to know whether the
// read before it is a CONNECT line.
Walk stopWalk(const WalkState& walk, bool trouble, std::size_t troubleAt) {
  walk.blocks->lastWasConnect = connectBefore(walk, walk.lineStart);
  return Walk{walk.lineStart, trouble, troubleAt};
}

// From step i on, the first step that must be taken: one that holds an odd
// byte, no line feed at all (a line may be growing long) or the start of a
// marked line; or where fewer than lineMaskReach bytes are left.  The steps
// before it end lines that nothing looks at; `lineStart` is set after the
// last line feed they hold.  The line unfinished before step i must not be
// marked.
template <class Masks>
[[gnu::always_inline]] inline std::size_t quietSteps(const char* data, std::size_t i,
                                                     std::size_t end, std::size_t& lineStart) {
  std::uint64_t lastLineFeeds = 0;
  std::size_t from = i;
  for (; i + lineMaskReach <= end; i += maskBytes) {
    LineMasks masks = Masks::at(data + i);
    if (((masks.marked & masks.lineFeeds) | masks.odd) != 0 || masks.lineFeeds == 0)
      break;
    lastLineFeeds = masks.lineFeeds;
  }
  if (i != from)
    lineStart = i - maskBytes + lastLineFeed(lastLineFeeds) + 1;
  return i;
}

using QuietSteps = std::size_t (*)(const char* data, std::size_t i, std::size_t end,
                                   std::size_t& lineStart);

// One step's lines; false when the walk must stop at walk.lineStart, with
// `troubleAt` set.
[[gnu::always_inline]] inline bool takeStep(WalkState& walk, const LineMasks& masks, std::size_t i,
                                            std::size_t& troubleAt) {
  // The unfinished line up to its line feed (or to the end of this step)
  // must fit in one read.
  std::size_t firstEnd = masks.lineFeeds != 0
                             ? i + static_cast<std::size_t>(__builtin_ctzll(masks.lineFeeds))
                             : i + maskBytes;
  if (firstEnd + 1 - walk.lineStart > dosReadLimit) {
    troubleAt = firstEnd;
    return false;
  }
  // Only lines that end before an odd byte are ordinary.
  unsigned oddAt = masks.odd != 0 ? static_cast<unsigned>(__builtin_ctzll(masks.odd)) : 64;
  std::uint64_t ends = masks.lineFeeds & bitsBelow(oddAt);
  if (walk.pending && ends != 0) {
    examineLine(walk, walk.lineStart, i + static_cast<std::size_t>(__builtin_ctzll(ends)));
    walk.pending = false;
  }
  for (std::uint64_t marked = masks.marked & ends; marked != 0; marked &= marked - 1) {
    unsigned bit = static_cast<unsigned>(__builtin_ctzll(marked));
    std::uint64_t later = bit == 63 ? 0 : ends >> (bit + 1);
    std::size_t start = i + bit + 1;
    if (later != 0)
      examineLine(walk, start, start + static_cast<std::size_t>(__builtin_ctzll(later)));
    else
      walk.pending = true;  // its line feed lies in a later step
  }
  if (ends != 0)
    walk.lineStart = i + 1 + lastLineFeed(ends);
  if (oddAt < 64) {
    troubleAt = i + oddAt;
    return false;
  }
  return true;
}

// From the line start `from`, hands every ordinary line that marksLine lets
// through to the rules, in order, until a line that is not ordinary (one
// with an odd byte, or longer than a read) or until fewer than lineMaskReach
// bytes are left.  Lines that are not marked change nothing, so they are
// passed over without a look.
template <class Masks>
[[gnu::always_inline]] inline Walk walkLines(const char* data, std::size_t from, std::size_t end,
                                             DayBlocks& blocks, QuietSteps quiet) {
  WalkState walk{data, &blocks, from, blocks.lastWasConnect, from, false};
  if (from + lineMaskReach > end)
    return stopWalk(walk, false, 0);
  walk.pending = marksLine(data[from + eventColumn]);
  std::size_t i = from;
  for (;;) {
    if (!walk.pending)
      i = quiet(data, i, end, walk.lineStart);
    if (i + lineMaskReach > end)
      return stopWalk(walk, false, 0);
    std::size_t troubleAt;
    if (!takeStep(walk, Masks::at(data + i), i, troubleAt))
      return stopWalk(walk, true, troubleAt);
    i += maskBytes;
  }
}

[[gnu::noinline]] std::size_t quietPlain(const char* data, std::size_t i, std::size_t end,
                                         std::size_t& lineStart) {
  return quietSteps<PlainLineMasks>(data, i, end, lineStart);
}

[[gnu::noinline]] Walk walkPlain(const char* data, std::size_t from, std::size_t end,
                                 DayBlocks& blocks) {
  return walkLines<PlainLineMasks>(data, from, end, blocks, quietPlain);
}

[[gnu::noinline]] std::size_t quiet16(const char* data, std::size_t i, std::size_t end,
                                      std::size_t& lineStart) {
  return quietSteps<VectorLineMasks<Bytes16>>(data, i, end, lineStart);
}

[[gnu::noinline]] Walk walk16(const char* data, std::size_t from, std::size_t end,
                              DayBlocks& blocks) {
  return walkLines<VectorLineMasks<Bytes16>>(data, from, end, blocks, quiet16);
}

#ifdef KELBRO_HAVE_WIDE_BYTES
[[gnu::noinline]] kelbroAvx2 std::size_t quiet32(const char* data, std::size_t i, std::size_t end,
                                                 std::size_t& lineStart) {
  return quietSteps<VectorLineMasks<Bytes32>>(data, i, end, lineStart);
}

[[gnu::noinline, gnu::flatten]] kelbroAvx2 Walk walk32(const char* data, std::size_t from,
                                                       std::size_t end, DayBlocks& blocks) {
  return walkLines<VectorLineMasks<Bytes32>>(data, from, end, blocks, quiet32);
}

[[gnu::noinline]] kelbroAvx512 std::size_t quiet64(const char* data, std::size_t i, std::size_t end,
                                                   std::size_t& lineStart) {
  return quietSteps<VectorLineMasks<Bytes64>>(data, i, end, lineStart);
}

[[gnu::noinline, gnu::flatten]] kelbroAvx512 Walk walk64(const char* data, std::size_t from,
                                                         std::size_t end, DayBlocks& blocks) {
  return walkLines<VectorLineMasks<Bytes64>>(data, from, end, blocks, quiet64);
}
#endif

// From the start of the reader's view; `method` is one the processor runs.
Walk walk(const DosTextReader& reader, DayBlocks& blocks, ScanMethod method) {
  DosView view = reader.view();
  switch (method) {
    case ScanMethod::plain:
      return walkPlain(view.data, 0, view.size, blocks);
    case ScanMethod::vector16:
      return walk16(view.data, 0, view.size, blocks);
#ifdef KELBRO_HAVE_WIDE_BYTES
    case ScanMethod::vector32:
      return walk32(view.data, 0, view.size, blocks);
    case ScanMethod::vector64:
      return walk64(view.data, 0, view.size, blocks);
#else
    case ScanMethod::vector32:
    case ScanMethod::vector64:
      break;
#endif
  }
  return walkPlain(view.data, 0, view.size, blocks);
}

// Takes reads one by one from a line start until a read that ends a line
// lies beyond the file offset `past`.  False when the file ends first.
bool readExactly(DosTextReader& reader, DayBlocks& blocks, unsigned long long past) {
  char line[dosLineSize];
  for (;;) {
    DosRead read = reader.readLine(line);
    if (read.metEnd)
      return false;  // a read that meets the end is not examined
    examineDayRead(blocks, line, read.textLength);
    if (line[read.length - 1] == '\n' && reader.view().offset > past)
      return true;
  }
}

}  // namespace

ScanStatus scanAllDays(int fd, DayBlocks& blocks, const ScanProgress* progress) {
  return scanAllDays(fd, blocks, progress, fastestScanMethod());
}

ScanStatus scanAllDays(int fd, DayBlocks& blocks, const ScanProgress* progress, ScanMethod method) {
  method = runnableScanMethod(method);
  resetDayBlocks(blocks);
  DosTextReader reader(fd, scanBuffer, scanBufferSize);
  for (;;) {
    Walk stop = walk(reader, blocks, method);
    unsigned long long troubleAt = reader.view().offset + stop.troubleAt;
    reader.skip(stop.lineStart);
    if (stop.trouble) {
      if (!readExactly(reader, blocks, troubleAt))
        break;
      continue;
    }
    if (!reader.refill(0)) {
      // The end of the file, or a read error: the last bytes one by one.
      readExactly(reader, blocks, UINT64_MAX);
      break;
    }
    if (progress != nullptr) {
      DosView view = reader.view();
      progress->report(progress->context, view.offset + view.size);
    }
  }
  finishDayBlocks(blocks);
  return reader.failed() ? ScanStatus::readError : ScanStatus::ok;
}
