// Replacing a file whole: the new bytes go to a temporary file beside the
// target, which is renamed over the target only once it is complete and on
// disk.  A reader sees the old file or the new one, never half of either.
//
// The temporary file has no name while it is written, where the file system
// allows that, and a short name of its own beside the target only for the
// moment between getting its name and the rename: a killed run leaves
// nothing behind but, at worst, that one name, which no later run takes.
// Where no file can be made in the target's directory, a writable target
// is written in place instead.
#pragma once

#include <cstddef>

#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/paths.h"

enum class ReplaceStatus {
  ok,
  cannotCreate,  // the target may not be written, or no temporary file could be made
  writeFailed,   // writing, syncing, closing or renaming failed
};

// What a link at the target's name leads to.
enum class TargetLinks {
  // The file it names, when every link on the way belongs to this process's
  // user or to root, as the kernel's rule for links in shared folders has
  // it: a link that anyone else made could point a run at any file.
  followTrusted,
  // Nothing: a link there is refused.
  refuse,
};

// Where a replacement of a path would write, and what is there now.
struct ReplaceTarget {
  char path[pathBufferSize];  // links followed
  FileInfo info;              // of the file at `path`; exists is false for a new one
};

// Follows the links at `path` by the rule and checks what is there: nothing
// yet, or a regular file that this process may write.  On cannotCreate
// `error` tells why.
ReplaceStatus findReplaceTarget(const char* path, TargetLinks links, ReplaceTarget& target,
                                FileError& error);

// A temporary name beside `targetPath` (links already followed), of the
// same length whatever the target's name, and another at each call: the
// process's number and a count, so that no two replacements, in one run or
// in two at once, ever share one.  False when it does not fit.
bool replacementTempPath(const char* targetPath, char (&tempPath)[pathBufferSize]);

enum class ReplaceMethod {
  unnamed,  // a file without a name until it is complete
  named,    // the temporary name from the start, where files need one
  inPlace,  // the target itself, cut and written again
};

// Room for a temporary name, its NUL included.
constexpr std::size_t tempNameSize = 32;

// A replacement under way, between beginReplace and finishReplace.  The
// target's folder is held open all the while: the temporary file, its
// name, the rename and the sync all happen in that one folder, even if a
// folder on its path is swapped for a link in between.
struct FileReplacement {
  ReplaceTarget target;
  int folder;                   // the target's folder, or -1
  char tempName[tempNameSize];  // in `folder`
  int fd;                       // the file being written, or -1
  ReplaceMethod method;
  bool tempNamed;  // the temporary name is on disk and must go if the replacement does
  // What failed, when a step did not return ok.  On ok it may still tell
  // what could not be done the usual way, with its outcome: the file was
  // written in place, or its new directory entry may not be on disk yet.
  FileError error;
};

// Refuses a target that may not be replaced (see findReplaceTarget) and
// opens the file to write.  On cannotCreate nothing is left behind.
ReplaceStatus beginReplace(FileReplacement& replacement, const char* targetPath,
                           TargetLinks links = TargetLinks::followTrusted);

// Writes `data`, puts it on disk and puts it in place of the target, with
// the old file's owner and group (as far as this process may set them) and
// its permission bits 0777.  On writeFailed the temporary file is removed
// and the old target is kept byte for byte; only a target written in place
// may then be cut short.
ReplaceStatus finishReplace(FileReplacement& replacement, const void* data, std::size_t size);

// Gives the replacement up: closes and removes the temporary file.
void abandonReplace(FileReplacement& replacement);

// beginReplace and finishReplace in one; `error` tells what failed.
ReplaceStatus replaceFile(const char* targetPath, const void* data, std::size_t size,
                          FileError& error, TargetLinks links = TargetLinks::followTrusted);
