// A file read to its end while another program may change it, as a log is
// that the BBS writes on: what it was when it was opened, and whether it is
// still that file, whole, once it is read.  A log rotated by copy and
// truncate while it was read either ends shorter than it was (the size
// tells) or, when the BBS writes on at the offset it had, ends longer but
// begins with a hole of bytes 0 where its first lines were (its first
// bytes, read again, tell).
#pragma once

#include <cstddef>

#include "platform/file_error.h"
#include "platform/file_system.h"

// How many of the first bytes are kept to be compared at the end.
constexpr std::size_t inputHeadSize = 4096;

struct InputStart {
  FileInfo info;             // as it was when it was opened
  char head[inputHeadSize];  // its first bytes then: all of a smaller file
  std::size_t headLength;
  // The read of the first bytes failed; the reading that follows is told
  // as failed with this.  Its action is null when the read went well.
  FileError headError;
};

// Opens the file at `path` as openInput does and reads its first bytes
// into `start`.  -1 with `error` telling why, as openInput.
int openWatchedInput(const char* path, Links links, InputStart& start, FileError& error);

// What the end of a reading found, looked at straight after it.
struct InputEnd {
  // The file was cut short, cut and grown again, or put aside for another
  // while it was read, or a read or a look failed: what was read is of no
  // one file.  Null action when none of this happened.
  FileError error;
  // A run of bytes 0 (zeroRunLength of them, or a whole line of nothing
  // else) among the first or the last bytes, where text belongs: the
  // hole of a cut that happened before the opening, or what a crash left.
  bool zeroRun;
  unsigned long long zeroRunAt;  // the file offset where it begins
};

constexpr std::size_t zeroRunLength = 64;

// Looks at the file `fd`, opened at `path` as `start` tells, once it is
// read: its size and identity now, and its first bytes read again.
InputEnd checkInputEnd(int fd, const char* path, const InputStart& start);

// Where the first run of bytes 0 in `data` begins, or `size` for none.
// The first byte begins a line when `atLineStart`; the last one ends the
// file when `atFileEnd`, so that a last line without a line end counts.
std::size_t firstZeroRun(const char* data, std::size_t size, bool atLineStart, bool atFileEnd);
