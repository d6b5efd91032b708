#include "log/all_days_scanner.h"

#include <cstdint>

#include "log/line_masks.h"
#include "platform/dos_text_reader.h"

// Every line counts here, so the scan cannot jump ahead as the daily one
// does.  It walks the raw buffer 64 bytes a step instead, finding the line
// ends by bit masks, and hands each ordinary line to the rules straight from
// the buffer: a line of at most one read, with nothing in it that a read
// would drop or stop at, is its own read.  Anything else is taken by exact
// reads until the next line start after it.

namespace {

constexpr std::size_t scanBufferSize = 256 * 1024;
// A step reads one byte beyond its 64.
constexpr std::size_t stepBytes = 64;
constexpr std::size_t stepReach = stepBytes + 1;

char scanBuffer[scanBufferSize];
SkipMethod lineMethod = SkipMethod::vector32;

// Where a walk over the buffer stopped: always at a line start.
struct Walk {
  std::size_t lineStart;
  bool trouble;           // the line at lineStart needs exact reads ...
  std::size_t troubleAt;  // ... at least up to this byte
};

// From the line start `from`, hands every ordinary line to the rules until a
// line that is not, or until fewer than stepReach bytes are left.
template <class Masks>
[[gnu::always_inline]] inline Walk walkLines(const char* data, std::size_t from, std::size_t end,
                                             DayBlocks& blocks) {
  std::size_t lineStart = from;
  for (std::size_t i = from; i + stepReach <= end; i += stepBytes) {
    LineMasks masks = Masks::at(data + i);
    std::uint64_t lineEnds = masks.lineFeeds;
    if (masks.odd != 0)
      lineEnds &= (std::uint64_t{1} << __builtin_ctzll(masks.odd)) - 1;
    while (lineEnds != 0) {
      std::size_t lineFeed = i + static_cast<std::size_t>(__builtin_ctzll(lineEnds));
      lineEnds &= lineEnds - 1;
      std::size_t length = lineFeed + 1 - lineStart;
      if (length > 1 && data[lineFeed - 1] == '\r')
        --length;  // the carriage return of CR LF is dropped
      if (length > dosReadLimit)
        return Walk{lineStart, true, lineFeed};
      examineDayRead(blocks, data + lineStart, length);
      lineStart = lineFeed + 1;
    }
    if (masks.odd != 0)
      return Walk{lineStart, true, i + static_cast<std::size_t>(__builtin_ctzll(masks.odd))};
    if (i + stepBytes - lineStart > dosReadLimit + 1)
      return Walk{lineStart, true, i + stepBytes};  // a line of several reads
  }
  return Walk{lineStart, false, 0};
}

[[gnu::noinline]] Walk walkPlain(const char* data, std::size_t from, std::size_t end,
                                 DayBlocks& blocks) {
  return walkLines<PlainMasks>(data, from, end, blocks);
}

[[gnu::noinline]] Walk walk16(const char* data, std::size_t from, std::size_t end,
                              DayBlocks& blocks) {
  return walkLines<Vector16Masks>(data, from, end, blocks);
}

#ifdef KELBRO_HAVE_AVX2_MASKS
__attribute__((target("avx2"), noinline, flatten)) Walk walk32(const char* data, std::size_t from,
                                                      std::size_t end, DayBlocks& blocks) {
  return walkLines<Vector32Masks>(data, from, end, blocks);
}
#endif

Walk walk(const DosTextReader& reader, DayBlocks& blocks) {
  switch (lineMethod) {
    case SkipMethod::plain:
      return walkPlain(reader.buffer, reader.begin, reader.end, blocks);
    case SkipMethod::vector16:
      return walk16(reader.buffer, reader.begin, reader.end, blocks);
    case SkipMethod::vector32:
#ifdef KELBRO_HAVE_AVX2_MASKS
      if (skipMethodAvailable(SkipMethod::vector32))
        return walk32(reader.buffer, reader.begin, reader.end, blocks);
#endif
      return walk16(reader.buffer, reader.begin, reader.end, blocks);
  }
  return walkPlain(reader.buffer, reader.begin, reader.end, blocks);
}

// Takes reads one by one from a line start until a read that ends a line
// lies beyond the file offset `past`.  False when the file ends first.
bool readExactly(DosTextReader& reader, DayBlocks& blocks, unsigned long long past) {
  char line[dosLineSize];
  for (;;) {
    DosRead read = dosReadLine(reader, line);
    if (read.metEnd)
      return false;  // a read that meets the end is not examined
    examineDayRead(blocks, line, read.textLength);
    if (line[read.length - 1] == '\n' && reader.base + reader.begin > past)
      return true;
  }
}

}  // namespace

void useAllDaysMethod(SkipMethod method) { lineMethod = method; }

ScanStatus scanAllDays(int fd, DayBlocks& blocks, const ScanProgress* progress) {
  resetDayBlocks(blocks);
  DosTextReader reader;
  dosReaderInit(reader, fd, scanBuffer, scanBufferSize);
  for (;;) {
    Walk stop = walk(reader, blocks);
    reader.begin = stop.lineStart;
    if (stop.trouble) {
      if (!readExactly(reader, blocks, reader.base + stop.troubleAt))
        break;
      continue;
    }
    std::size_t shift;
    if (!dosRefill(reader, reader.begin, shift)) {
      // The end of the file, or a read error: the last bytes one by one.
      readExactly(reader, blocks, UINT64_MAX);
      break;
    }
    if (progress != nullptr)
      progress->report(progress->context, reader.base);
  }
  return reader.failed ? ScanStatus::readError : ScanStatus::ok;
}
