// The program's only door to the file system.  Every call that can fail
// returns -1 (with errno set) on failure.  Tests may link another
// implementation of this header that fails chosen calls on purpose.
#pragma once

#include <cstddef>

// Opens an existing file for reading.
int fsOpenRead(const char* path);
// Reads up to `size` bytes; 0 at the end of the file.
long fsRead(int fd, void* buffer, std::size_t size);
// Creates a new file for writing; fails if `path` exists.  `mode` is filtered
// by the umask as usual.
int fsCreateNew(const char* path, unsigned mode);
// Writes all `size` bytes or fails.
int fsWriteAll(int fd, const void* data, std::size_t size);
int fsSync(int fd);
int fsSetMode(int fd, unsigned mode);
int fsClose(int fd);
int fsRename(const char* from, const char* to);
int fsRemove(const char* path);
// Flushes the directory entry of a renamed file to disk.
int fsSyncDirectory(const char* directory);

struct FileInfo {
  bool exists;
  bool isDirectory;
  bool writable;            // by this process, as far as the permission bits tell
  unsigned mode;            // permission bits
  unsigned long long size;  // in bytes
};
// Reads the text of the symbolic link at `path` into `buffer`, NUL-terminated;
// returns its length, or -1 with errno EINVAL when `path` is no link and
// ENOENT when there is nothing there.
long fsReadLink(const char* path, char* buffer, std::size_t size);

// Fills `info`; returns -1 only for failures other than the file's absence.
int fsInspect(const char* path, FileInfo& info);
