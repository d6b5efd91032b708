/*
 * Opens first and then inspects the descriptor, not the name again, so the kind and size judged
 * belong to the file that will be read. A null error.action means that no check has failed. On
 * success the caller owns the descriptor; on refusal it is closed here and -1 returned.
 */
#include "platform/input_file.h"

#include <cerrno>

const char* const linkRefusedReason =
    "it is a symbolic link, and this file is never reached through one";

const char* const tooLargeReason =
    "it is too large: more than 1 MiB, far more than such a file holds";

const char* notRegularReason(FileKind kind) {
  // No default, so that a compiler that warns of unhandled enumerators points here when a kind is
  // added.
  switch (kind) {
    case FileKind::fifo:
      return "it is a FIFO, not a regular file";
    case FileKind::socket:
      return "it is a socket, not a regular file";
    case FileKind::device:
      return "it is a device, not a regular file";
    case FileKind::link:
      return linkRefusedReason;
    case FileKind::regular:
    case FileKind::directory:
    case FileKind::other:
      break;
  }
  return "it is not a regular file";
}

int openInput(const char* path, Links links, FileInfo& info, FileError& error) {
  info = FileInfo{};
  error = FileError{nullptr, 0};
  int fd = fsOpenRead(path, links);
  if (fd < 0) {
    error = fileErrorNow("open");
    // The only way a plain open fails with ELOOP on the last name.
    if (links == Links::refuse && error.number == ELOOP)
      error.reason = linkRefusedReason;
    return -1;
  }
  if (fsInspectOpen(fd, info) != 0)
    error = fileErrorNow("look up");
  else if (info.kind == FileKind::directory)
    error = FileError{"read", EISDIR};
  else if (info.kind != FileKind::regular)
    error = FileError{"read", 0, notRegularReason(info.kind)};
  if (error.action == nullptr)
    return fd;
  (void)fsClose(fd);
  return -1;
}

int openSmallInput(const char* path, Links links, FileInfo& info, FileError& error) {
  int fd = openInput(path, links, info, error);
  // A failed open leaves nothing to close, and its error stands. A file of exactly 1048576 bytes
  // passes; one of 1048577 is refused.
  if (fd < 0 || info.size <= smallInputLimit)
    return fd;
  error = FileError{"read", EFBIG, tooLargeReason};
  (void)fsClose(fd);
  return -1;
}
