// A log opened to be scanned, plain or gzip-compressed (an archived or
// rotated log, as sysops keep them): the scans read a regular file at its
// offsets, so a compressed log is inflated first, into a file without a
// name that goes away when it is closed.
#pragma once

#include "platform/file_error.h"
#include "platform/input_change.h"

// The most bytes a compressed log may inflate to: far more than any node's
// log holds, and far less than an archive built to fill the disk would.
constexpr unsigned long long maxInflatedBytes = 64ull << 30;

struct LogInput {
  int fd = -1;  // what the scans read: the file itself, or its inflated bytes
  bool compressed = false;
  // The file at the path as it was opened: its identity, size and first
  // bytes.  For a plain log the caller checks with checkInputEnd, once it
  // is scanned, that it is still that file, whole; a compressed one was
  // checked so as soon as it was inflated.
  InputStart start;
};

// Whether a build can read compressed logs (it was built with zlib).
bool readsCompressedLogs();

// Opens the log at `path` by the rules of every input (input_file.h).  A
// file that begins as gzip does is inflated, every member of it, into a
// file without a name in the folder `scratchFolder` (one with room for the
// log, like the store's own); a truncated or damaged archive, one that
// inflates to more than `limit` bytes, and one in a build without zlib are
// refused, with `error` telling why.  -1 then; else 0, and the caller
// closes `input` with closeLogInput.
int openLogInput(const char* path, Links links, const char* scratchFolder, LogInput& input,
                 FileError& error, unsigned long long limit = maxInflatedBytes);
void closeLogInput(LogInput& input);

// What inflating said of a bad archive, for the tests.
extern const char* const truncatedArchiveReason;
extern const char* const damagedArchiveReason;
extern const char* const oversizedArchiveReason;
extern const char* const noZlibReason;
