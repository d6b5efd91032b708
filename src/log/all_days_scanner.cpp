#include "log/all_days_scanner.h"

#include <cstdint>
#include <cstring>

#include "log/buffer_walks.h"
#include "log/byte_masks.h"
#include "log/line_starts.h"
#include "log/mask_bits.h"
#include "log/scan_widths.h"
#include "platform/dos_text_reader.h"

// Every day's blocks count here, so the scan cannot jump from one date text
// to the next as the daily one does.  It walks the raw buffer instead: a
// line of at most one read, with nothing in it that a read would drop or
// stop at, is its own read.  A walk makes two passes over a stretch of the
// buffer at a time.  The first goes over it 64 bytes a step, finds by bit
// masks the line ends, the lines that may matter (marked ones) and anything
// unusual, and keeps the masks of each step; the usual step takes no branch
// of its own.  The second lists where the marked lines of 64 steps begin,
// with no branch on how many a step has, and hands them, in order, to the
// rules straight from the buffer.  Anything unusual (a stray carriage
// return, a byte 0, a line longer than a read) is taken by exact reads up
// to the next line start after it.  The bytes 26 that end the text stand
// after the last line end, where the reads end the scan.

namespace {

constexpr std::size_t scanBufferSize = 256 * 1024;
// The log is looked at through a mapping of this much of it at a time: no
// copy of its bytes, and the run's memory bounded whatever the log's size.
// Each window costs a few calls to the system and a view's worth of small
// pages at its end (see DosTextReader::mapWindows); at 8 MiB those are a
// few hundredths of the bytes, half what they were at 4 MiB.  The views
// stay those of the buffer (the masks above are sized for it).  (The daily
// scan and the report's copy instead: see theirs.)
constexpr std::size_t scanWindowSize = 8 * 1024 * 1024;

alignas(64) char scanBuffer[scanBufferSize];

// The line feeds of each step the first pass went over, step k beginning k
// steps after the walk's start; bit j for its byte j.  A look for a line
// feed reads the masks of the step after the last and of the step before
// the first (always none): room for both.  A walk goes over at most the
// whole buffer, stepsInBuffer steps of 64 bytes, so the masks need no
// bound of their own.
constexpr std::size_t stepsInBuffer = scanBufferSize / maskBytes + 1;
std::uint64_t lineFeedMasks[stepsInBuffer + 2];
std::uint64_t* const lineFeedSteps = lineFeedMasks + 1;

// The second pass looks for the marked lines of this many steps at once:
// one bit for each step, so that one 64-bit word tells which of them have
// a marked line, and the steps without one cost nothing.
constexpr std::size_t stepsPerMarkLook = 64;

// The marked line feeds of each step, as lineFeedSteps.  Room for a whole
// number of looks.
std::uint64_t
    markedSteps[(stepsInBuffer + stepsPerMarkLook - 1) / stepsPerMarkLook * stepsPerMarkLook];

// The starts of the marked lines of one look, in order, as offsets from the
// walk's start.  Room for a line after every byte, and for the two that
// each step writes whether it has them or not.
std::uint32_t markedStarts[stepsPerMarkLook * maskBytes + 2];

// The first pass stops after this many steps for the second to take the
// lines while they are in the nearest cache: 16 KiB of log, which fits
// there beside the masks.
constexpr std::size_t stepsPerFirstPass = 256;

// How far ahead of its step the first pass asks for the buffer's bytes to
// be brought into the nearest cache: the processor's own look-ahead leaves
// it waiting for some.
constexpr std::uintptr_t fetchAhead = 2048;

// Asks for the bytes at p + fetchAhead, which may lie beyond the buffer (a
// request that never faults).
[[gnu::always_inline]] inline void fetchAheadOf(const char* p) {
  __builtin_prefetch(
      reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(p) + fetchAhead));
}

// The state of a walk over the buffer, kept between its two passes: every
// line that ends before lineStart is ordinary, so each is its own read.
struct WalkState {
  const char* data;
  std::size_t from;         // the walk's start, a line start
  bool connectBeforeFrom;   // the read before `from` is a CONNECT line
  std::size_t steps;        // the first pass has gone over
  std::size_t lineStart;    // of the line not yet ended
  std::size_t examinedTo;   // the second pass has taken the marked lines before
  bool growing;             // the line not yet ended began before the last step,
  std::size_t growingFrom;  // here
};

// The first line feed at or after `at`; the first pass has seen it.  The
// usual line ends within the 64 bytes from `at`, which the masks of its
// step and the next give at once, without a branch on where it ends.  The
// next step's mask may be one the first pass has not written yet (left
// from before) only when the line feed is in the step of `at`, whose bits
// come first.
std::size_t lineFeedFrom(const WalkState& lines, std::size_t at) {
  std::size_t step = (at - lines.from) / maskBytes;
  unsigned bit = static_cast<unsigned>((at - lines.from) % maskBytes);
  std::uint64_t ends = lineFeedSteps[step] >> bit | lineFeedSteps[step + 1] << 1 << (63 - bit);
  if (ends != 0) [[likely]]
    return at + lowestBit(ends);
  while (lineFeedSteps[++step] == 0) {
  }
  return lines.from + step * maskBytes + lowestBit(lineFeedSteps[step]);
}

// The start of the line that holds the byte at `at`, among the first
// `steps` steps: after the last line feed before it, or `from`.
std::size_t lineStartOf(const WalkState& lines, std::size_t at, std::size_t steps) {
  std::size_t step = (at - lines.from) / maskBytes;
  std::uint64_t ends = 0;
  if (step < steps)
    ends = lineFeedSteps[step] & bitsBelow(static_cast<unsigned>((at - lines.from) % maskBytes));
  else
    step = steps;
  while (ends == 0 && step > 0)
    ends = lineFeedSteps[--step];
  return ends != 0 ? lines.from + step * maskBytes + pastHighestBit(ends) : lines.from;
}

// Whether the read before the line at `start` is a CONNECT line.
bool connectBefore(const WalkState& lines, std::size_t start) {
  if (start == lines.from)
    return lines.connectBeforeFrom;
  std::size_t before = lineStartOf(lines, start - 1, lines.steps);
  return isConnectLine(lines.data + before, rawReadLength(lines.data, before, start - 1));
}

// Hands the ordinary line at `start` to the rules.
void examineLine(const WalkState& lines, DayBlocks& blocks, std::size_t start) {
  const char* text = lines.data + start;
  std::size_t length = rawReadLength(lines.data, start, lineFeedFrom(lines, start));
  // Only a date line asks about the read before it.
  blocks.lastWasConnect = mayBeDateLine(text, length) && connectBefore(lines, start);
  examineDayRead(blocks, text, length);
}

// The start of the line that the line feed at `lineFeed` ends: after the
// line feed before it, or `from`.  The usual line begins within the 64
// bytes before its end, which the masks of its step and the one before give
// at once.
std::size_t startOfLineEndingAt(const WalkState& lines, std::size_t lineFeed) {
  std::size_t step = (lineFeed - lines.from) / maskBytes;
  unsigned bit = static_cast<unsigned>((lineFeed - lines.from) % maskBytes);
  // Bit j for the byte 64 - j before the line feed; the step before is
  // lineFeedMasks[step].
  std::uint64_t ends = (lineFeedSteps[step] & ((std::uint64_t{1} << bit) - 1)) << 1 << (63 - bit) |
                       lineFeedMasks[step] >> bit;
  if (ends != 0) [[likely]]
    return lineFeed - maskBytes + pastHighestBit(ends);
  return lineStartOf(lines, lineFeed, lines.steps);
}

// Hands the ordinary line at `start`, after a line feed, to the rules.  That
// line feed ends the line before, which a date line looks back to.
[[gnu::always_inline]] inline void examineLineAfter(const WalkState& lines, DayBlocks& blocks,
                                                    std::size_t start) {
  std::size_t before = start - 1;  // the line feed
  std::size_t lineFeed = lineFeedFrom(lines, start);
  const char* text = lines.data + start;
  std::size_t length = rawReadLength(lines.data, start, lineFeed);
  bool connect = false;
  if (mayBeDateLine(text, length)) {
    std::size_t previous = startOfLineEndingAt(lines, before);
    connect = isConnectLine(lines.data + previous, rawReadLength(lines.data, previous, before));
  }
  blocks.lastWasConnect = connect;
  examineDayRead(blocks, text, length);
}

// Notes the starts of the lines after the marked line feeds `marked` of the
// step at offset `at` from the walk's start, in order.  The first two are
// written whether the step has them or not, with no branch on how many it
// has: a step seldom has more.
[[gnu::always_inline]] inline std::uint32_t* noteMarks(std::uint32_t* end, std::size_t at,
                                                       std::uint64_t marked) {
  // The top bit keeps the count of trailing zeros defined for no bits left.
  constexpr std::uint64_t top = std::uint64_t{1} << 63;
  auto start = static_cast<std::uint32_t>(at + 1);
  std::uint64_t second = marked & (marked - 1);
  end[0] = start + static_cast<std::uint32_t>(__builtin_ctzll(marked | top));
  end[1] = start + static_cast<std::uint32_t>(__builtin_ctzll(second | top));
  end += unsigned{marked != 0} + unsigned{second != 0};
  for (std::uint64_t rest = second & (second - 1); rest != 0; rest &= rest - 1)
    *end++ = start + static_cast<std::uint32_t>(__builtin_ctzll(rest));
  return end;
}

// Bit k for each of the stepsPerMarkLook steps from `look` with a marked line.
template <class Masks>
[[gnu::always_inline]] inline std::uint64_t markedStepsOfLook(std::size_t look) {
  std::uint64_t bits = 0;
  for (std::size_t k = 0; k < stepsPerMarkLook; k += stepsPerNonzeroTest)
    bits |= std::uint64_t{Masks::nonzeroSteps(markedSteps + look + k)} << k;
  return bits;
}

// The second pass: hands the marked lines that have ended since the last
// time to the rules, in order.  It takes the steps with one a look at a
// time, and notes their lines in markedStarts before it hands them on.
template <class Masks>
[[gnu::always_inline]] inline void examineMarkedLines(WalkState& lines, DayBlocks& blocks) {
  std::size_t from = lines.examinedTo;
  lines.examinedTo = lines.lineStart;
  if (from == lines.from && from < lines.lineStart && marksLine(lines.data[from + eventColumn]))
    examineLine(lines, blocks, from);
  // The lines from `from`, which begins after a line feed of step `first`,
  // up to the one not yet ended.
  std::size_t first = from > lines.from ? (from - 1 - lines.from) / maskBytes : 0;
  std::size_t after = from - lines.from;
  std::size_t ended = lines.lineStart - lines.from;
  for (std::size_t look = first - first % stepsPerMarkLook; look < lines.steps;
       look += stepsPerMarkLook) {
    std::uint64_t steps = markedStepsOfLook<Masks>(look);
    if (look < first)
      steps &= ~bitsBelow(static_cast<unsigned>(first - look));
    if (lines.steps - look < stepsPerMarkLook)
      steps &= bitsBelow(static_cast<unsigned>(lines.steps - look));
    std::uint32_t* end = markedStarts;
    for (; steps != 0; steps &= steps - 1) {
      std::size_t step = look + lowestBit(steps);
      end = noteMarks(end, step * maskBytes, markedSteps[step]);
    }
    for (const std::uint32_t* mark = markedStarts; mark != end; ++mark) {
      if (*mark >= ended)
        return;
      if (*mark >= after)
        examineLineAfter(lines, blocks, lines.from + *mark);
    }
  }
}

enum class PassEnd { more, dataOut, trouble };

// Whether the raw line [start, lineFeed], longer than one read, changes
// nothing: none of its reads may matter to the rules (by the character at
// their event column) or be a CONNECT line, which the read after it looks
// back to.  Its line end is the only carriage return in it, so each read
// but the last takes dosReadLimit bytes of it.
bool longLinePasses(const char* data, std::size_t start, std::size_t lineFeed) {
  for (std::size_t read = start; read + eventColumn <= lineFeed; read += dosReadLimit) {
    char c = data[read + eventColumn];
    if (marksLine(c) || c == connectText.text[0])
      return false;
  }
  return true;
}

// How far a line without its end yet is followed before it is left to
// exact reads; lines longer than one read but shorter than this are
// measured at their end.
constexpr std::size_t longestLineFollowed = 16 * dosReadLimit;

// A step that holds an odd byte or no line feed, or that follows one
// without a line feed: whether its lines are ordinary.  A line longer than
// one read is ordinary only if nothing in it can matter.  Only the lines
// that end before an odd byte are ordinary, and the step's masks are cut
// down to those.
bool ordinaryStep(WalkState& lines, std::size_t i, std::size_t step, LineMasks& masks,
                  bool& growing, std::size_t& troubleAt) {
  bool ordinary = true;
  if (masks.odd != 0) {
    unsigned oddAt = lowestBit(masks.odd);
    troubleAt = i + oddAt;
    ordinary = false;
    masks.lineFeeds &= bitsBelow(oddAt);
    masks.marked &= masks.lineFeeds != 0 ? bitsBelow(pastHighestBit(masks.lineFeeds) - 1) : 0;
  }
  std::uint64_t lineFeeds = masks.lineFeeds;
  if (lineFeeds == 0) {
    if (!growing) {
      growing = true;
      lines.growingFrom = lineStartOf(lines, i, step);
    }
    if (ordinary && i + maskBytes + 1 - lines.growingFrom > longestLineFollowed) {
      troubleAt = i + maskBytes;
      ordinary = false;
    }
    masks.marked = 0;
    return ordinary;
  }
  if (growing) {
    growing = false;
    std::size_t start = lines.growingFrom;
    std::size_t lineFeed = i + lowestBit(lineFeeds);
    if (lineFeed + 1 - start > dosReadLimit && !longLinePasses(lines.data, start, lineFeed)) {
      // The long line comes first: nothing of this step is ordinary.
      troubleAt = lineFeed;
      masks.lineFeeds = 0;
      masks.marked = 0;
      return false;
    }
  }
  return ordinary;
}

// The first pass, on from where it stopped, for stepsPerFirstPass steps, until
// fewer than lineMaskReach bytes are left, or up to the step that holds a
// line that is not ordinary; then `troubleAt` is set.  The usual step goes
// through the inner loop, which is free of calls, so that its vector
// constants stay in registers.
template <class Masks>
[[gnu::always_inline]] inline PassEnd markLines(WalkState& lines, std::size_t end,
                                                std::size_t& troubleAt) {
  const char* data = lines.data;
  std::size_t step = lines.steps;
  std::size_t i = lines.from + step * maskBytes;
  std::size_t last = step + stepsPerFirstPass;
  if (end < lineMaskReach)
    return PassEnd::dataOut;
  std::size_t stop = end - lineMaskReach;  // the last step that may begin there
  bool growing = lines.growing;
  PassEnd passEnd = PassEnd::dataOut;
  for (;;) {
    LineMasks masks{};
    if (!growing) {
      for (; i <= stop && step != last; i += maskBytes, ++step) {
        fetchAheadOf(data + i);
        masks = Masks::at(data + i);
        if ((masks.odd != 0) | (masks.lineFeeds == 0))
          break;
        lineFeedSteps[step] = masks.lineFeeds;
        markedSteps[step] = masks.marked;
      }
    } else if (i <= stop && step != last) {
      masks = Masks::at(data + i);
    }
    if (i > stop)
      break;
    if (step == last) {
      passEnd = PassEnd::more;
      break;
    }
    bool ordinary = ordinaryStep(lines, i, step, masks, growing, troubleAt);
    if (masks.lineFeeds != 0 || ordinary) {
      lineFeedSteps[step] = masks.lineFeeds;
      markedSteps[step] = masks.marked;
      ++step;
    }
    i += maskBytes;
    if (!ordinary) {
      passEnd = PassEnd::trouble;
      break;
    }
  }
  lines.steps = step;
  lines.growing = growing;
  lines.lineStart = lineStartOf(lines, i, step);
  return passEnd;
}

// Ends a walk at the line not yet ended, leaving the rules to know whether
// the read before it is a CONNECT line.
WalkEnd stopWalk(const WalkState& lines, DayBlocks& blocks, bool trouble, std::size_t troubleAt) {
  blocks.lastWasConnect = connectBefore(lines, lines.lineStart);
  return WalkEnd{lines.lineStart, trouble, troubleAt};
}

// From the line start `from`, hands every ordinary line that marksLine lets
// through to the rules, in order, until a line that is not ordinary (one
// with an odd byte, or longer than a read) or until fewer than lineMaskReach
// bytes are left.  Lines that are not marked change nothing, so they are
// passed over without a look.
template <class Masks>
[[gnu::always_inline]] inline WalkEnd walkLines(const char* data, std::size_t from, std::size_t end,
                                                DayBlocks& blocks) {
  WalkState lines{data, from, blocks.lastWasConnect, 0, from, from, false, from};
  if (from + lineMaskReach > end)
    return stopWalk(lines, blocks, false, 0);
  for (;;) {
    std::size_t troubleAt = 0;
    PassEnd passEnd = markLines<Masks>(lines, end, troubleAt);
    examineMarkedLines<Masks>(lines, blocks);
    if (passEnd != PassEnd::more)
      return stopWalk(lines, blocks, passEnd == PassEnd::trouble, troubleAt);
  }
}

// The walk over the reader's view, from its start, at each width.
struct WalkScan {
  using Function = WalkEnd (*)(const char* data, std::size_t end, DayBlocks& blocks);
  template <class Width>
  [[gnu::always_inline]] static inline WalkEnd run(const char* data, std::size_t end,
                                                   DayBlocks& blocks) {
    return walkLines<LineMasksOf<Width>>(data, 0, end, blocks);
  }
};

// Takes reads one by one from a line start until a read that ends a line
// lies beyond the file offset `past`.  False when the file ends first.
bool readPast(DosTextReader& reader, DayBlocks& blocks, unsigned long long past) {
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

// The backfill's steps of walkBuffers.
struct DayWalks {
  DosTextReader& reader;
  DayBlocks& blocks;
  WalkScan::Function walkOver;
  const ScanProgress* progress;

  WalkEnd walk(const char* data, std::size_t size) { return walkOver(data, size, blocks); }
  bool readExactly(unsigned long long past) { return readPast(reader, blocks, past); }
  void beforeRefill() {}
  void afterRefill() {
    if (progress != nullptr) {
      DosView read = reader.view();
      progress->report(progress->context, read.offset + read.size);
    }
  }
};

}  // namespace

ScanStatus scanAllDays(int fd, DayBlocks& blocks, const ScanProgress* progress) {
  return scanAllDays(fd, blocks, progress, chosenScanMethod());
}

ScanStatus scanAllDays(int fd, DayBlocks& blocks, const ScanProgress* progress, ScanMethod method) {
  resetDayBlocks(blocks);
  DosTextReader reader(fd, scanBuffer, scanBufferSize);
  reader.mapWindows(scanWindowSize);
  DayWalks walks{reader, blocks, scanFor<WalkScan>(method), progress};
  bool read = walkBuffers(reader, walks);
  finishDayBlocks(blocks);
  return read ? ScanStatus::ok : ScanStatus::readError;
}
