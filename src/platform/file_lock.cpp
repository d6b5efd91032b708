#include "platform/file_lock.h"

#include <cerrno>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/input_file.h"
#include "platform/paths.h"

namespace {

constexpr unsigned lockFileMode = 0600;
constexpr int retryMilliseconds = 20;

LockStatus unavailable(FileLock& lock, FileError error) {
  releaseLock(lock);
  lock.error = error;
  return LockStatus::unavailable;
}

// The folder that holds the lock file, for its owner.
int inspectFolder(const char* lockPath, FileInfo& folder) {
  char directory[pathBufferSize];
  directoryOfPath(lockPath, directory);
  return fsInspect(directory, folder);
}

// Why a lock file that was there already is not the node's, or null when it
// is.  Another name of the same file (a hard link, which no link rule
// stops) could be any file of the system, and a run that locked it, or
// gave it to the folder's owner, would be working on that file.
const char* notOurLock(const FileInfo& info, const char* lockPath) {
  if (info.kind != FileKind::regular)
    return notRegularReason(info.kind);
  if (info.linkCount != 1)
    return "it has another name as well (a hard link), so it may be any file of the system";
  if (info.ownerIsSelf)
    return nullptr;
  FileInfo folder;
  if (inspectFolder(lockPath, folder) == 0 && folder.exists && folder.owner == info.owner)
    return nullptr;
  return "it belongs to another user than this one or the owner of its folder";
}

// A lock file that a root run made belongs to the user whose directory it
// is in, whose runs must be able to open it.
int keepForDirectoryOwner(int fd, const FileInfo& info, const char* lockPath) {
  FileInfo folder;
  if (inspectFolder(lockPath, folder) != 0)
    return -1;
  if (!folder.exists || (folder.owner == info.owner && folder.group == info.group))
    return 0;
  return fsKeepOwner(fd, folder.owner, folder.group);
}

}  // namespace

LockStatus takeLock(FileLock& lock, const char* lockPath, int waitMilliseconds) {
  bool created = false;
  lock.fd = fsOpenLock(lockPath, lockFileMode, created);
  lock.error = FileError{nullptr, 0};
  if (lock.fd < 0) {
    FileError error = fileErrorNow("open the lock of");
    if (error.number == ELOOP)
      error.reason = linkRefusedReason;
    return unavailable(lock, error);
  }
  FileInfo info;
  if (fsInspectOpen(lock.fd, info) != 0)
    return unavailable(lock, fileErrorNow("look up the lock of"));
  const char* refused = created ? nullptr : notOurLock(info, lockPath);
  if (refused != nullptr)
    return unavailable(lock, FileError{"open the lock of", 0, refused});
  // Only a file this run made is given away.  Should the owner stay root,
  // this run still holds the lock; a later run of another user goes on
  // without it and says so.
  if (created && info.owner == 0)
    (void)keepForDirectoryOwner(lock.fd, info, lockPath);
  for (int waited = 0;; waited += retryMilliseconds) {
    if (fsTryLock(lock.fd) == 0)
      return LockStatus::locked;
    if (errno != EWOULDBLOCK)
      return unavailable(lock, fileErrorNow("lock"));
    if (waited >= waitMilliseconds)
      break;
    pauseMilliseconds(retryMilliseconds);
  }
  releaseLock(lock);
  lock.error = FileError{"lock", 0, "another run of the node held the lock for the whole wait"};
  return LockStatus::busy;
}

void releaseLock(FileLock& lock) {
  if (lock.fd >= 0)
    (void)fsClose(lock.fd);
  lock.fd = -1;
}
