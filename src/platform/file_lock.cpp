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

// A lock file that a root run made belongs to the user whose directory it
// is in, whose runs must be able to open it.
int keepForDirectoryOwner(int fd, const FileInfo& info, const char* lockPath) {
  char directory[pathBufferSize];
  directoryOfPath(lockPath, directory);
  FileInfo folder;
  if (fsInspect(directory, folder) != 0)
    return -1;
  if (!folder.exists || (folder.owner == info.owner && folder.group == info.group))
    return 0;
  return fsKeepOwner(fd, folder.owner, folder.group);
}

}  // namespace

LockStatus takeLock(FileLock& lock, const char* lockPath, int waitMilliseconds) {
  lock.fd = fsOpenLock(lockPath, lockFileMode);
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
  if (info.kind != FileKind::regular)
    return unavailable(lock, FileError{"open the lock of", 0, notRegularReason(info.kind)});
  // Should the owner stay root, this run still holds the lock; a later run
  // of another user goes on without it and says so.
  if (info.owner == 0)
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
