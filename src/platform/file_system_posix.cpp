#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_system.h"

namespace {

// Opens with the call retried when a signal interrupts it.
int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do
    fd = open(path, flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

FileKind kindOf(mode_t mode) {
  if (S_ISREG(mode))
    return FileKind::regular;
  if (S_ISDIR(mode))
    return FileKind::directory;
  if (S_ISLNK(mode))
    return FileKind::link;
  if (S_ISFIFO(mode))
    return FileKind::fifo;
  if (S_ISSOCK(mode))
    return FileKind::socket;
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return FileKind::device;
  return FileKind::other;
}

void describe(const struct stat& st, FileInfo& info) {
  info.exists = true;
  info.kind = kindOf(st.st_mode);
  info.isDirectory = info.kind == FileKind::directory;
  info.mode = static_cast<unsigned>(st.st_mode & 07777);
  info.size = static_cast<unsigned long long>(st.st_size);
  info.identity = {static_cast<unsigned long long>(st.st_dev),
                   static_cast<unsigned long long>(st.st_ino)};
  info.owner = static_cast<unsigned>(st.st_uid);
  info.group = static_cast<unsigned>(st.st_gid);
  info.ownerTrusted = st.st_uid == geteuid() || st.st_uid == 0;
  info.ownerIsSelf = st.st_uid == geteuid();
  info.linkCount = static_cast<unsigned long long>(st.st_nlink);
}

// stat or lstat of `path`; a missing file (or a missing folder on its way)
// is no failure.
int inspectPath(const char* path, FileInfo& info, bool followLinks) {
  info = FileInfo{};
  struct stat st;
  if ((followLinks ? stat(path, &st) : lstat(path, &st)) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return 0;
    return -1;
  }
  describe(st, info);
  // The effective user's rights, as the kernel would check them on open.
  if (info.kind != FileKind::link)
    info.writable = faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;
  return 0;
}

}  // namespace

int fsOpenRead(const char* path, Links links) {
  int fd = openRetrying(path, O_RDONLY | O_NONBLOCK | (links == Links::refuse ? O_NOFOLLOW : 0));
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

long fsReadAt(int fd, void* buffer, std::size_t size, unsigned long long offset) {
  ssize_t n;
  do
    n = pread(fd, buffer, size, static_cast<off_t>(offset));
  while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

int fsInspectOpen(int fd, FileInfo& info) {
  info = FileInfo{};
  struct stat st;
  if (fstat(fd, &st) != 0)
    return -1;
  describe(st, info);
  return 0;
}

int fsCreateNew(const char* path, unsigned mode) {
  return openRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, static_cast<mode_t>(mode));
}

int fsCreateUnnamed(const char* directory, unsigned mode) {
  int fd = openRetrying(directory, O_WRONLY | O_TMPFILE, static_cast<mode_t>(mode));
  // Kernels older than the flag take it for a directory opened for writing.
  if (fd < 0 && (errno == EISDIR || errno == EINVAL))
    errno = EOPNOTSUPP;
  return fd;
}

int fsNameUnnamed(int fd, const char* path) {
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0)
    return 0;
  if (errno != ENOENT)
    return -1;
  // No /proc here: the descriptor itself, which takes a privilege that
  // root usually holds.
  if (linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0)
    return 0;
  if (errno != EEXIST)
    errno = ENOENT;
  return -1;
}

int fsOpenWrite(const char* path) { return openRetrying(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK); }

int fsTruncate(int fd) {
  int result;
  do
    result = ftruncate(fd, 0);
  while (result != 0 && errno == EINTR);
  return result;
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

int fsKeepOwner(int fd, unsigned owner, unsigned group) {
  struct stat st;
  if (fstat(fd, &st) != 0)
    return -1;
  uid_t newOwner = static_cast<uid_t>(-1);
  gid_t newGroup = static_cast<gid_t>(-1);
  if (st.st_uid != owner && geteuid() == 0)
    newOwner = static_cast<uid_t>(owner);
  if (st.st_gid != group)
    newGroup = static_cast<gid_t>(group);
  if (newOwner == static_cast<uid_t>(-1) && newGroup == static_cast<gid_t>(-1))
    return 0;
  if (fchown(fd, newOwner, newGroup) == 0 || errno == EPERM)
    return 0;
  return -1;
}

int fsClose(int fd) { return close(fd); }

int fsRename(const char* from, const char* to) { return std::rename(from, to); }

int fsRemove(const char* path) { return unlink(path); }

int fsSyncDirectory(const char* directory) {
  int fd = openRetrying(directory, O_RDONLY | O_DIRECTORY);
  if (fd < 0)
    return -1;
  int result = fsync(fd);
  int error = errno;
  close(fd);
  errno = error;
  return result;
}

int fsOpenLock(const char* path, unsigned mode, bool& created) {
  // A file that is there already is opened, never made anew: whoever made it
  // (another run, or a user who put a hard link to another file there) the
  // caller decides whether it is the node's lock file.  Should it go between
  // the two opens, the next try makes it.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = openRetrying(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK,
                          static_cast<mode_t>(mode));
    created = fd >= 0;
    if (fd >= 0 || errno != EEXIST)
      return fd;
    fd = openRetrying(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0 || errno != ENOENT)
      return fd;
  }
  return -1;
}

int fsTryLock(int fd) {
  int result;
  do
    result = flock(fd, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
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

int fsInspect(const char* path, FileInfo& info) { return inspectPath(path, info, true); }

int fsInspectName(const char* path, FileInfo& info) { return inspectPath(path, info, false); }
