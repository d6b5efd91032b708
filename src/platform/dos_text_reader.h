// Reading a file as DOS text: carriage returns are dropped wherever they
// stand, a byte 26 (Ctrl-Z) ends the file, and one read takes one line with
// its line end but never more than 254 characters; the rest of a longer line
// comes in the following reads.
#pragma once

#include <cstddef>

constexpr std::size_t dosReadLimit = 254;
constexpr std::size_t dosLineSize = dosReadLimit + 1;  // with the NUL

struct DosTextReader {
  int fd;
  char* buffer;  // caller's storage; no allocation here
  std::size_t capacity;
  std::size_t begin;        // next byte not yet taken
  std::size_t end;          // end of the bytes read into the buffer
  unsigned long long base;  // file offset of buffer[0]
  bool sourceDone;          // the file gave 0 bytes, or a read failed
  bool failed;              // a read failed: the file did not reach its end
  bool endByteSeen;         // a byte 26 was met: nothing after it counts
};

void dosReaderInit(DosTextReader& reader, int fd, char* buffer, std::size_t capacity);

struct DosRead {
  std::size_t length;      // characters taken, line end included
  std::size_t textLength;  // up to the first byte 0, or `length`
  bool metEnd;             // looked for another character and found the end of the file
};

// Takes one read into `line`, NUL-terminated.  A read that meets the end of
// the file may still hold characters (a last line without a line end).
DosRead dosReadLine(DosTextReader& reader, char (&line)[dosLineSize]);

// Moves the bytes from `keepFrom` on to the front of the buffer and reads
// more behind them.  Returns false when no byte could be added (end of file,
// a read error or a full buffer).  Positions change by the amount returned
// in `shift` (the old value of `keepFrom`).
bool dosRefill(DosTextReader& reader, std::size_t keepFrom, std::size_t& shift);
