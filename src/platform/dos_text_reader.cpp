#include "platform/dos_text_reader.h"

#include <cstring>

#include "platform/file_system.h"

namespace {

// Reads more bytes behind `end`.  False when none came.
bool readMore(DosTextReader& reader) {
  if (reader.sourceDone || reader.endByteSeen || reader.end == reader.capacity)
    return false;
  long n = fsRead(reader.fd, reader.buffer + reader.end, reader.capacity - reader.end);
  if (n <= 0) {
    reader.sourceDone = true;
    reader.failed = n < 0;
    return false;
  }
  reader.end += static_cast<std::size_t>(n);
  return true;
}

// Makes at least one byte available at `begin`, dropping what was taken.
bool fill(DosTextReader& reader) {
  if (reader.begin < reader.end)
    return true;
  reader.base += reader.end;
  reader.begin = reader.end = 0;
  return readMore(reader);
}

// The length of the run of bytes at `p` before the first line feed, carriage
// return or byte 26, each found by memchr: lines are short and memchr fast.
std::size_t ordinaryRun(const char* p, std::size_t n) {
  if (const void* at = std::memchr(p, '\n', n))
    n = static_cast<std::size_t>(static_cast<const char*>(at) - p);
  if (const void* at = std::memchr(p, '\r', n))
    n = static_cast<std::size_t>(static_cast<const char*>(at) - p);
  if (const void* at = std::memchr(p, 26, n))
    n = static_cast<std::size_t>(static_cast<const char*>(at) - p);
  return n;
}

}  // namespace

void dosReaderInit(DosTextReader& reader, int fd, char* buffer, std::size_t capacity) {
  reader = DosTextReader{};
  reader.fd = fd;
  reader.buffer = buffer;
  reader.capacity = capacity;
}

DosRead dosReadLine(DosTextReader& reader, char (&line)[dosLineSize]) {
  DosRead result{};
  std::size_t n = 0;
  while (n < dosReadLimit) {
    if (!fill(reader)) {
      result.metEnd = true;
      break;
    }
    // Take the run of ordinary bytes in one go.
    const char* from = reader.buffer + reader.begin;
    std::size_t avail = reader.end - reader.begin;
    std::size_t want = dosReadLimit - n;
    std::size_t span = avail < want ? avail : want;
    std::size_t i = ordinaryRun(from, span);
    std::memcpy(line + n, from, i);
    n += i;
    reader.begin += i;
    if (i == span)
      continue;
    char c = from[i];
    ++reader.begin;
    if (c == '\r')
      continue;
    if (c == 26) {
      reader.endByteSeen = true;
      reader.begin = reader.end;
      result.metEnd = true;
      break;
    }
    line[n++] = '\n';
    break;
  }
  line[n] = '\0';
  result.length = n;
  result.textLength = strnlen(line, n);
  return result;
}

bool dosRefill(DosTextReader& reader, std::size_t keepFrom, std::size_t& shift) {
  shift = keepFrom;
  std::memmove(reader.buffer, reader.buffer + keepFrom, reader.end - keepFrom);
  reader.base += keepFrom;
  reader.begin -= keepFrom < reader.begin ? keepFrom : reader.begin;
  reader.end -= keepFrom;
  return readMore(reader);
}
