/*
 * Opens a log for reading and hands back one descriptor, whether the file is plain or a gzip
 * archive. The first bytes decide: a plain log is read from the opened file itself, an archive
 * from an inflated copy in an unnamed scratch file. On failure every descriptor opened on the way
 * is closed and the error tells what went wrong.
 */
#include "figures/log_input.h"

#include <cerrno>

#include "platform/file_system.h"

// The build defines it 1 where it links zlib (KELBRO_GZIP).
#ifndef KELBRO_HAVE_ZLIB
#define KELBRO_HAVE_ZLIB 0
#endif
#if KELBRO_HAVE_ZLIB
#include "figures/gzip_inflate.h"
#endif

const char* const truncatedArchiveReason = "the gzip archive ends before its data does";
const char* const damagedArchiveReason = "the gzip archive is damaged";
static_assert(maxInflatedBytes == 64ull << 30, "the reason below names the limit");
const char* const oversizedArchiveReason =
    "the gzip archive inflates to more than 64 GiB, more than any log holds";
const char* const noZlibReason = "this build reads no gzip-compressed logs (it has no zlib)";

namespace {

// gzip's magic bytes and its one compression method, deflate.
bool beginsAsGzip(const InputStart& start) {
  // The length is tested first, so a file under three bytes counts as plain. The casts matter
  // where char is signed: 0x8b would otherwise compare as -117.
  return start.headLength >= 3 && static_cast<unsigned char>(start.head[0]) == 0x1f &&
         static_cast<unsigned char>(start.head[1]) == 0x8b && start.head[2] == 8;
}

#if KELBRO_HAVE_ZLIB
// The inflated bytes of the archive `from` (read from its start), in a new
// file without a name in `folder`, positioned at its start.
int inflatedCopy(int from, const char* scratchFolder, unsigned long long limit, FileError& error) {
  int folder = fsOpenFolder(scratchFolder);
  if (folder < 0) {
    error = fileErrorNow("open the folder for the inflated bytes of");
    return -1;
  }
  int fd = fsCreateUnnamedIn(folder, 0600);
  // The error is taken before the folder is closed, as that call could replace it.
  if (fd < 0)
    error = fileErrorNow("create a file for the inflated bytes of");
  fsCloseFolder(folder);
  if (fd < 0)
    return -1;
  error = inflateGzip(from, fd, limit);
  // Inflating leaves the position after the last byte written, so without the rewind a reader
  // would find nothing.
  if (error.action == nullptr && fsRewind(fd) != 0)
    error = fileErrorNow("read the inflated bytes of");
  if (error.action != nullptr) {
    fsClose(fd);
    return -1;
  }
  return fd;
}
#endif

}  // namespace

bool readsCompressedLogs() { return KELBRO_HAVE_ZLIB != 0; }

int openLogInput(const char* path, Links links, const char* scratchFolder, LogInput& input,
                 FileError& error, unsigned long long limit) {
  input = LogInput{};
  int fd = openWatchedInput(path, links, input.start, error);
  if (fd < 0)
    return -1;
  if (input.start.headError.action != nullptr) {
    error = input.start.headError;
    fsClose(fd);
    return -1;
  }
  if (!beginsAsGzip(input.start)) {
    input.fd = fd;
    return 0;
  }
#if KELBRO_HAVE_ZLIB
  int inflated = inflatedCopy(fd, scratchFolder, limit, error);
  // The archive must still be the file that was opened, whole.
  if (inflated >= 0) {
    // Checked only after inflating, when the archive has been read, and while fd is still open; a
    // failure discards the finished copy.
    InputEnd end = checkInputEnd(fd, path, input.start);
    if (end.error.action != nullptr) {
      error = end.error;
      fsClose(inflated);
      inflated = -1;
    }
  }
  fsClose(fd);
  if (inflated < 0)
    return -1;
  input.fd = inflated;
  input.compressed = true;
  return 0;
#else
  (void)scratchFolder;
  (void)limit;
  fsClose(fd);
  error = FileError{"read", 0, noZlibReason};
  return -1;
#endif
}

void closeLogInput(LogInput& input) {
  if (input.fd >= 0)
    fsClose(input.fd);
  // Resetting to -1 makes a second close do nothing.
  input.fd = -1;
}
