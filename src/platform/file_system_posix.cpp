#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

int fsOpenRead(const char* path) {
  int fd;
  do
    fd = open(path, O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd >= 0)
    (void)posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

long fsRead(int fd, void* buffer, std::size_t size) {
  ssize_t n;
  do
    n = read(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

int fsCreateNew(const char* path, unsigned mode) {
  int fd;
  do
    fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
  while (fd < 0 && errno == EINTR);
  return fd;
}

int fsWriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return -1;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int fsSync(int fd) { return fsync(fd); }

int fsSetMode(int fd, unsigned mode) { return fchmod(fd, static_cast<mode_t>(mode)); }

int fsClose(int fd) { return close(fd); }

int fsRename(const char* from, const char* to) { return std::rename(from, to); }

int fsRemove(const char* path) { return unlink(path); }

int fsSyncDirectory(const char* directory) {
  int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return -1;
  int result = fsync(fd);
  close(fd);
  return result;
}

long fsReadLink(const char* path, char* buffer, std::size_t size) {
  ssize_t n = readlink(path, buffer, size);
  if (n < 0)
    return -1;
  if (static_cast<std::size_t>(n) >= size) {
    errno = ENAMETOOLONG;
    return -1;
  }
  buffer[n] = '\0';
  return static_cast<long>(n);
}

int fsInspect(const char* path, FileInfo& info) {
  info = FileInfo{};
  struct stat st;
  if (stat(path, &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return 0;
    return -1;
  }
  info.exists = true;
  info.isDirectory = S_ISDIR(st.st_mode);
  info.writable = access(path, W_OK) == 0;
  info.mode = static_cast<unsigned>(st.st_mode & 07777);
  info.size = static_cast<unsigned long long>(st.st_size);
  return 0;
}
