// A lock that keeps two runs of one node off its history at once: a second
// run waits until the first has let go, and gives up after a bounded time.
// The lock lives in a small file of its own beside the file it guards,
// since the guarded file itself is replaced by a rename and a lock on the
// old one would guard nothing.  The lock file stays, empty, for every later
// run; the lock itself goes with the process that held it, however that
// ends, so a killed run leaves nothing held.
#pragma once

#include "platform/file_error.h"

enum class LockStatus {
  locked,       // this run holds the lock
  busy,         // another run held it for the whole wait
  unavailable,  // no lock can be had here (see `error`); nothing holds it
};

struct FileLock {
  int fd;  // the lock file, or -1
  FileError error;
};

// Takes the lock kept in `lockPath`, making the file if it is missing:
// readable and writable by its owner alone, so that no other user can hold
// it and keep the runs waiting.  A root run gives a lock file it made to
// the owner of its directory, the user whose runs use it.  A lock file that
// is there already is taken only when it is a regular file with no other
// name (no hard link to it) and belongs to this process's user or to the
// owner of its directory; it is never given to anyone.  Waits at most about
// `waitMilliseconds` for another run to let go.
LockStatus takeLock(FileLock& lock, const char* lockPath, int waitMilliseconds);

// Lets the lock go, if it is held; closes the lock file.
void releaseLock(FileLock& lock);
