#include "platform/input_change.h"

#include <cstring>

#include "platform/input_file.h"
#include "platform/mapped_windows.h"

namespace {

const char* const cutShortReason = "it was cut short while it was read";
const char* const cutAndGrownReason = "it was cut while it was read and has grown again since";
const char* const replacedReason = "another file took its place while it was read";

// Reads up to `size` bytes from file offset `offset` into `buffer`, as many
// as the file holds there; -1 when a read fails.
long readAt(int fd, char* buffer, std::size_t size, unsigned long long offset) {
  std::size_t got = 0;
  while (got < size) {
    long n = fsReadAt(fd, buffer + got, size - got, offset + got);
    if (n < 0)
      return -1;
    if (n == 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

std::size_t headLengthFor(unsigned long long size) {
  return size < inputHeadSize ? static_cast<std::size_t>(size) : inputHeadSize;
}

// Whether the file's first bytes are still those it began with: a file cut
// and written on at the offset its writer had begins with a hole instead.
FileError headChange(int fd, const InputStart& start) {
  char now[inputHeadSize];
  long got = readAt(fd, now, start.headLength, 0);
  if (got < 0)
    return fileErrorNow("read");
  if (static_cast<std::size_t>(got) < start.headLength)
    return FileError{"read", 0, cutShortReason};
  if (std::memcmp(now, start.head, start.headLength) != 0)
    return FileError{"read", 0, cutAndGrownReason};
  // Grown back to its first bytes as they were: only a mapped window that
  // met the cut tells it.
  if (forgetCutWhileMapped(start.info.identity))
    return FileError{"read", 0, cutAndGrownReason};
  return FileError{nullptr, 0};
}

FileError changeOf(int fd, const char* path, const InputStart& start) {
  FileInfo now;
  if (fsInspectOpen(fd, now) != 0)
    return fileErrorNow("look up");
  if (now.size < start.info.size)
    return FileError{"read", 0, cutShortReason};
  FileInfo there;
  if (fsInspect(path, there) != 0)
    return fileErrorNow("look up");
  if (!there.exists || !sameFile(there.identity, start.info.identity))
    return FileError{"read", 0, replacedReason};
  return headChange(fd, start);
}

// Where the bytes 0 that end at file offset `end` begin: the last bytes
// found a run, which may reach further back.  A hole is read quickly; this
// is done only for a log that is warned of.  A failed read leaves the
// offset as far back as it was found.
unsigned long long zeroRunStart(int fd, unsigned long long end) {
  char block[inputHeadSize];
  while (end > 0) {
    unsigned long long from = end > sizeof block ? end - sizeof block : 0;
    long got = readAt(fd, block, static_cast<std::size_t>(end - from), from);
    if (got != static_cast<long>(end - from))
      return end;
    for (std::size_t k = static_cast<std::size_t>(got); k > 0; --k) {
      if (block[k - 1] != '\0')
        return from + k;
    }
    end = from;
  }
  return 0;
}

// Looks for a run of bytes 0 among the first bytes, then among the last
// ones up to the size the file had when it was opened: the places where a
// hole is found cheaply, without a look at every byte of a long log.
void findZeroRun(int fd, const InputStart& start, InputEnd& end) {
  unsigned long long size = start.info.size;
  std::size_t at = firstZeroRun(start.head, start.headLength, true, start.headLength == size);
  if (at < start.headLength) {
    end.zeroRun = true;
    end.zeroRunAt = at;
    return;
  }
  if (size <= inputHeadSize)
    return;
  char tail[inputHeadSize];
  unsigned long long from = size - inputHeadSize;
  long got = readAt(fd, tail, inputHeadSize, from);
  if (got < 0) {
    end.error = fileErrorNow("read");
    return;
  }
  std::size_t length = static_cast<std::size_t>(got);
  at = firstZeroRun(tail, length, false, length == inputHeadSize);
  if (at < length) {
    end.zeroRun = true;
    end.zeroRunAt = at == 0 ? zeroRunStart(fd, from) : from + at;
  }
}

}  // namespace

int openWatchedInput(const char* path, Links links, InputStart& start, FileError& error) {
  start.headLength = 0;
  start.headError = FileError{nullptr, 0};
  int fd = openInput(path, links, start.info, error);
  if (fd < 0)
    return -1;
  // A cut met by an earlier reading of the same file is not this one's.
  (void)forgetCutWhileMapped(start.info.identity);
  long got = readAt(fd, start.head, headLengthFor(start.info.size), 0);
  if (got < 0)
    start.headError = fileErrorNow("read");
  else
    start.headLength = static_cast<std::size_t>(got);
  return fd;
}

InputEnd checkInputEnd(int fd, const char* path, const InputStart& start) {
  InputEnd end{start.headError, false, 0};
  if (end.error.action == nullptr)
    end.error = changeOf(fd, path, start);
  if (end.error.action == nullptr)
    findZeroRun(fd, start, end);
  return end;
}

std::size_t firstZeroRun(const char* data, std::size_t size, bool atLineStart, bool atFileEnd) {
  std::size_t run = 0;  // bytes 0 in a row up to here
  // The line under way: whether it began in `data`, and where its bytes 0
  // begin while it holds nothing else (carriage returns aside).
  bool lineSeen = atLineStart;
  bool onlyZeros = true;
  std::size_t lineZeros = size;
  for (std::size_t i = 0; i < size; ++i) {
    char c = data[i];
    if (c == '\0') {
      if (lineZeros == size)
        lineZeros = i;
      if (++run == zeroRunLength)
        return i + 1 - zeroRunLength;
      continue;
    }
    run = 0;
    if (c == '\n') {
      if (lineSeen && onlyZeros && lineZeros < size)
        return lineZeros;
      lineSeen = true;
      onlyZeros = true;
      lineZeros = size;
    } else if (c != '\r') {
      onlyZeros = false;
    }
  }
  if (atFileEnd && lineSeen && onlyZeros && lineZeros < size)
    return lineZeros;
  return size;
}
