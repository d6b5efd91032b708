// Replacing a file whole: the new bytes go to a temporary file beside the
// target, which is renamed over the target only once it is complete and on
// disk.  A reader sees the old file or the new one, never half of either.
#pragma once

#include <cstddef>

#include "platform/file_error.h"
#include "platform/paths.h"

enum class ReplaceStatus {
  ok,
  cannotCreate,  // the target may not be written, or no temporary file could be made
  writeFailed,   // writing, syncing, closing or renaming failed
};

// A replacement under way, between beginReplace and finishReplace.
struct FileReplacement {
  char targetPath[pathBufferSize];
  char tempPath[pathBufferSize];
  int fd;  // the temporary file, or -1
  bool targetExisted;
  unsigned targetMode;  // permission bits of the old file, kept for the new one
  FileError error;      // what failed, when a step did not return ok
};

// Refuses a target that is a directory or may not be written, and creates the
// temporary file.  On cannotCreate nothing is left behind.
ReplaceStatus beginReplace(FileReplacement& replacement, const char* targetPath);

// Writes `data` to the temporary file, puts it on disk and renames it over the
// target.  On writeFailed before the rename the temporary file is removed and
// the old target is kept byte for byte.  Only a failure to sync the directory
// comes after the rename: the new file is then in place but may not survive
// a crash.
ReplaceStatus finishReplace(FileReplacement& replacement, const void* data, std::size_t size);

// Gives the replacement up: closes and removes the temporary file.
void abandonReplace(FileReplacement& replacement);

// beginReplace and finishReplace in one; `error` tells what failed.
ReplaceStatus replaceFile(const char* targetPath, const void* data, std::size_t size,
                          FileError& error);
