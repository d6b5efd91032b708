// A SQLite file layer for a test build of kelbro-report that stops the
// program dead at a chosen call, as a kill or a power cut would: every
// call that touches the store's files (opening, reading, writing, syncing,
// locking, the shared memory of WAL mode) is counted, and call number
// KELBRO_STORE_KILL_AT ends the process at once, before it is made.  With
// KELBRO_STORE_KILL_AT=0 the program runs to its end and tells how many
// calls it made on standard error ("store calls: N"), for a test to try
// each one.  Everything else is handed to SQLite's own layer.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "store/store_vfs.h"

namespace {

// SQLite's default layer, to which the calls are handed on. While it is null, storeVfsName has not
// run its setup yet.
sqlite3_vfs* real = nullptr;
long killAt = -1;  // -1: never
// Compared after the increment, so the first counted call is number 1 and a killAt of 0 never
// matches.
long calls = 0;

// Must run before the call is handed on: with killAt at 3, two calls reach the real layer and the
// third does not.
void count() {
  ++calls;
  // _exit runs no exit handlers or destructors and flushes no buffers, so SQLite gets no chance to
  // roll back or close its files. 137 is 128 + 9, the status a shell reports after SIGKILL.
  if (calls == killAt)
    _exit(137);
}

// Runs as an exit handler, so the total is told only when the program ends in the normal way.
void tellCalls() {
  if (killAt == 0)
    std::fprintf(stderr, "store calls: %ld\n", calls);
}

// A file of the real layer, wrapped.
struct KillFile {
  // Must stay the first member: SQLite only knows the sqlite3_file at this address, and realOf
  // casts that pointer back to the whole struct.
  sqlite3_file base;
  // Points just behind this struct, into the same block of memory, so it is never freed by itself.
  sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<KillFile*>(file)->real; }

// Closes the real file but frees nothing, since SQLite owns the memory of both. Closing is not
// counted and does not shift the numbers of the other calls.
int fileClose(sqlite3_file* file) {
  int result = realOf(file)->pMethods->xClose(realOf(file));
  return result;
}
int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  count();
  return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  count();
  return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
  count();
  return realOf(file)->pMethods->xTruncate(realOf(file), size);
}
int fileSync(sqlite3_file* file, int flags) {
  count();
  return realOf(file)->pMethods->xSync(realOf(file), flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
  return realOf(file)->pMethods->xFileSize(realOf(file), size);
}
int fileLock(sqlite3_file* file, int lock) {
  count();
  return realOf(file)->pMethods->xLock(realOf(file), lock);
}
int fileUnlock(sqlite3_file* file, int lock) {
  count();
  return realOf(file)->pMethods->xUnlock(realOf(file), lock);
}
int fileCheckLock(sqlite3_file* file, int* out) {
  return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}
int fileControl(sqlite3_file* file, int op, void* argument) {
  return realOf(file)->pMethods->xFileControl(realOf(file), op, argument);
}
int fileSectorSize(sqlite3_file* file) { return realOf(file)->pMethods->xSectorSize(realOf(file)); }
int fileCharacteristics(sqlite3_file* file) {
  return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}
// The shared memory methods belong to version 2 of sqlite3_io_methods, the version killMethods
// declares.
int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  count();
  return realOf(file)->pMethods->xShmMap(realOf(file), region, size, extend, out);
}
int fileShmLock(sqlite3_file* file, int offset, int n, int flags) {
  count();
  return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* file) { realOf(file)->pMethods->xShmBarrier(realOf(file)); }
int fileShmUnmap(sqlite3_file* file, int remove) {
  return realOf(file)->pMethods->xShmUnmap(realOf(file), remove);
}

// No memory-mapped reads: every read goes through fileRead.
const sqlite3_io_methods killMethods = {2,
                                        fileClose,
                                        fileRead,
                                        fileWrite,
                                        fileTruncate,
                                        fileSync,
                                        fileSize,
                                        fileLock,
                                        fileUnlock,
                                        fileCheckLock,
                                        fileControl,
                                        fileSectorSize,
                                        fileCharacteristics,
                                        fileShmMap,
                                        fileShmLock,
                                        fileShmBarrier,
                                        fileShmUnmap,
                                        nullptr,
                                        nullptr};

// The layer SQLite passes in is this one, so it is ignored and `real` is given to the real methods
// in its place.
int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  count();
  KillFile* wrapped = reinterpret_cast<KillFile*>(file);
  // The real layer's file begins right after the wrapper. The room is there because storeVfsName
  // sets the file size to sizeof(KillFile) plus the real layer's own szOsFile.
  wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
  int result = real->xOpen(real, name, wrapped->real, flags, outFlags);
  // SQLite calls xClose on a file whose pMethods is set, even after a failed open. Null keeps it
  // from closing a file that was not opened.
  file->pMethods = result == SQLITE_OK ? &killMethods : nullptr;
  return result;
}
// In SQLite's DELETE journal mode, removing the journal is what commits, so a stop here leaves a
// transaction to be rolled back at the next open.
int vfsDelete(sqlite3_vfs*, const char* name, int sync) {
  count();
  return real->xDelete(real, name, sync);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return real->xAccess(real, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return real->xFullPathname(real, name, size, out);
}
int vfsRandomness(sqlite3_vfs*, int size, char* out) { return real->xRandomness(real, size, out); }
int vfsSleep(sqlite3_vfs*, int microseconds) { return real->xSleep(real, microseconds); }
int vfsCurrentTime(sqlite3_vfs*, double* out) { return real->xCurrentTime(real, out); }
int vfsLastError(sqlite3_vfs*, int size, char* out) { return real->xGetLastError(real, size, out); }
// This method exists from version 2 of sqlite3_vfs on, so the real layer must have at least that
// version.
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return real->xCurrentTimeInt64(real, out);
}

// SQLite keeps a pointer to the registered layer and links it into its own list, so this has to
// live as long as the program.
sqlite3_vfs killVfs;

}  // namespace

const char* storeVfsName() {
  // The setup is done once, on the first call, so the exit handler is not added twice and the
  // count goes on.
  if (real == nullptr) {
    real = sqlite3_vfs_find(nullptr);
    const char* at = std::getenv("KELBRO_STORE_KILL_AT");
    // Unset gives -1, which the rising count never meets. Text that does not begin with a number
    // gives 0, the same as asking for the total.
    killAt = at != nullptr ? std::strtol(at, nullptr, 10) : -1;
    std::atexit(tellCalls);
    // The four nulls in the middle are the hooks for loading extensions. The last three belong to
    // version 3, which the leading 2 says is not offered.
    killVfs = sqlite3_vfs{2,
                          static_cast<int>(sizeof(KillFile)) + real->szOsFile,
                          real->mxPathname,
                          nullptr,
                          "kelbro-kill",
                          nullptr,
                          vfsOpen,
                          vfsDelete,
                          vfsAccess,
                          vfsFullPathname,
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr,
                          vfsRandomness,
                          vfsSleep,
                          vfsCurrentTime,
                          vfsLastError,
                          vfsCurrentTimeInt64,
                          nullptr,
                          nullptr,
                          nullptr};
    // 0 leaves the default layer as it is: only a connection opened with this name is counted.
    sqlite3_vfs_register(&killVfs, 0);
  }
  return "kelbro-kill";
}
