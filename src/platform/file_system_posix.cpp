#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace {

// Opens `path` in `folder` with the call retried when a signal interrupts
// it.
int openRetrying(const char* path, int flags, mode_t mode = 0, int folder = AT_FDCWD) {
  int fd;
  do
    fd = openat(folder, path, flags | O_CLOEXEC, mode);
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
  info.modified = static_cast<long long>(st.st_mtime);
  info.identity = {static_cast<unsigned long long>(st.st_dev),
                   static_cast<unsigned long long>(st.st_ino)};
  info.owner = static_cast<unsigned>(st.st_uid);
  info.group = static_cast<unsigned>(st.st_gid);
  info.ownerTrusted = st.st_uid == geteuid() || st.st_uid == 0;
  info.ownerIsSelf = st.st_uid == geteuid();
  info.linkCount = static_cast<unsigned long long>(st.st_nlink);
}

constexpr int linkFollowLimit = 40;

bool trustedOwner(uid_t owner) { return owner == geteuid() || owner == 0; }

// A folder on the way, opened for nothing but to walk on from.
int openFolderStart(bool absolute) {
  return openRetrying(absolute ? "/" : ".", O_PATH | O_DIRECTORY);
}

// The last name of a path and the folder that holds it, found by the walk:
// every later step is taken from the folder's descriptor, so that no name
// on the way is looked up twice.
class Place {
 public:
  Place() = default;
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
  ~Place() {
    if (folder >= 0)
      close(folder);
  }
  int folder = -1;
  char name[NAME_MAX + 1];
};

// The walk's own state: what is left of the path, from `at` on.
struct Walk {
  char rest[2 * pathBufferSize];
  std::size_t at;
  int links;
};

int failWith(int number) {
  errno = number;
  return -1;
}

// Puts the text of the link `name` in `folder` in place of the name, before
// what is left of the path, when the link's owner may be trusted.
int stepIntoLink(Place& place, const char* name, std::size_t end, Walk& walk, int untrusted) {
  int fd = openRetrying(name, O_PATH | O_NOFOLLOW, 0, place.folder);
  if (fd < 0)
    return -1;
  struct stat st;
  char text[pathBufferSize];
  ssize_t length = -1;
  int error = ENOTDIR;
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (S_ISLNK(st.st_mode) && !trustedOwner(st.st_uid))
    error = untrusted;
  else if (S_ISLNK(st.st_mode) && ++walk.links > linkFollowLimit)
    error = ELOOP;
  else if (S_ISLNK(st.st_mode) && (length = readlinkat(fd, "", text, sizeof text)) < 0)
    error = errno;
  close(fd);
  if (length < 0)
    return failWith(error);
  if (length == 0)
    return failWith(ENOENT);
  std::size_t tail = std::strlen(walk.rest + end);
  if (static_cast<std::size_t>(length) >= sizeof text ||
      static_cast<std::size_t>(length) + tail >= sizeof walk.rest)
    return failWith(ENAMETOOLONG);
  std::memmove(walk.rest + length, walk.rest + end, tail + 1);
  std::memcpy(walk.rest, text, static_cast<std::size_t>(length));
  walk.at = 0;
  if (text[0] == '/') {
    close(place.folder);
    place.folder = openFolderStart(true);
    if (place.folder < 0)
      return -1;
  }
  return 0;
}

// Walks `path` from the root or the current folder, one folder at a time,
// never through a link that another user owns, and leaves `place` at its
// last name; with `followLast` a trusted link at the last name is followed
// too.  A path that names a folder alone ("/", "a/..") ends at "." in it.
int walkTo(const char* path, bool followLast, Place& place) {
  if (path[0] == '\0')
    return failWith(ENOENT);
  static thread_local Walk walk;
  std::size_t length = std::strlen(path);
  if (length >= pathBufferSize)
    return failWith(ENAMETOOLONG);
  std::memcpy(walk.rest, path, length + 1);
  walk.at = 0;
  walk.links = 0;
  place.folder = openFolderStart(path[0] == '/');
  if (place.folder < 0)
    return -1;
  for (;;) {
    while (walk.rest[walk.at] == '/')
      ++walk.at;
    std::size_t end = walk.at;
    while (walk.rest[end] != '\0' && walk.rest[end] != '/')
      ++end;
    std::size_t next = end;
    while (walk.rest[next] == '/')
      ++next;
    if (end == walk.at) {
      std::memcpy(place.name, ".", 2);
      return 0;
    }
    if (end - walk.at > NAME_MAX)
      return failWith(ENAMETOOLONG);
    char name[NAME_MAX + 1];
    std::memcpy(name, walk.rest + walk.at, end - walk.at);
    name[end - walk.at] = '\0';
    if (walk.rest[next] == '\0') {
      struct stat st;
      if (!followLast || fstatat(place.folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISLNK(st.st_mode)) {
        std::memcpy(place.name, name, sizeof name);
        return 0;
      }
      if (stepIntoLink(place, name, end, walk, untrustedLinkError) != 0)
        return -1;
      continue;
    }
    int folder = openRetrying(name, O_PATH | O_NOFOLLOW | O_DIRECTORY, 0, place.folder);
    if (folder >= 0) {
      close(place.folder);
      place.folder = folder;
      walk.at = end;
      continue;
    }
    if (errno != ENOTDIR && errno != ELOOP)
      return -1;
    if (stepIntoLink(place, name, end, walk, untrustedFolderLinkError) != 0)
      return -1;
  }
}

// Whether a failed walk only found nothing there, which a look at a name
// tells as absence rather than failure.
bool nothingThere(int error) { return error == ENOENT || error == ENOTDIR; }

// fstatat of `name` in `folder`, a link told as a link; nothing there is no
// failure.
int inspectIn(int folder, const char* name, FileInfo& info) {
  info = FileInfo{};
  struct stat st;
  if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return nothingThere(errno) ? 0 : -1;
  describe(st, info);
  // The effective user's rights, as the kernel would check them on open.
  if (info.kind != FileKind::link)
    info.writable = faccessat(folder, name, W_OK, AT_EACCESS) == 0;
  return 0;
}

// fstatat of a path's last name, following a trusted link there or not; a
// missing file (or a missing folder on its way) is no failure.
int inspectPath(const char* path, FileInfo& info, bool followLinks) {
  info = FileInfo{};
  Place place;
  if (walkTo(path, followLinks, place) != 0)
    return nothingThere(errno) ? 0 : -1;
  return inspectIn(place.folder, place.name, info);
}

// Opens the last name of `path` with `flags`, never through a link there
// (a trusted one is followed first where `followLast`).
int openPath(const char* path, bool followLast, int flags, mode_t mode = 0) {
  Place place;
  if (walkTo(path, followLast, place) != 0)
    return -1;
  return openRetrying(place.name, flags | O_NOFOLLOW, mode, place.folder);
}

}  // namespace

int fsOpenRead(const char* path, Links links) {
  int fd = openPath(path, links == Links::follow, O_RDONLY | O_NONBLOCK);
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

std::size_t fsMapUnit() {
  static const std::size_t unit = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return unit;
}

namespace {

std::size_t wholeUnits(std::size_t size) {
  std::size_t unit = fsMapUnit();
  return (size + unit - 1) / unit * unit;
}

}  // namespace

// The size of the system's large pages, for the alignment of a mapping:
// the page cache keeps a file in large pieces, which the system maps many
// pages at a time, or with one large page, where the mapping's addresses
// stand to the file's offsets as the pieces do.
constexpr std::size_t largePage = 2 * 1024 * 1024;

std::size_t fsMapPiece() { return largePage; }

const char* fsMapRead(int fd, unsigned long long offset, std::size_t length, std::size_t slack) {
  // The file's bytes go over the start of a reserved stretch of bytes 0, so
  // that the slack after them is there to read whatever the length.
  std::size_t span = wholeUnits(length);
  std::size_t whole = span + wholeUnits(slack);
  std::size_t reserved = whole + largePage;
  void* region =
      mmap(nullptr, reserved, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED)
    return nullptr;
  auto start = reinterpret_cast<std::uintptr_t>(region);
  std::uintptr_t at = start + (offset - start) % largePage;
  if (at > start)
    munmap(region, at - start);
  munmap(reinterpret_cast<void*>(at + whole), start + reserved - (at + whole));
  void* file = mmap(reinterpret_cast<void*>(at), length, PROT_READ, MAP_SHARED | MAP_FIXED, fd,
                    static_cast<off_t>(offset));
  if (file == MAP_FAILED) {
    int error = errno;
    munmap(reinterpret_cast<void*>(at), whole);
    errno = error;
    return nullptr;
  }
  return static_cast<const char*>(file);
}

void fsUnmapRead(const char* data, std::size_t length, std::size_t slack) {
  munmap(const_cast<char*>(data), wholeUnits(length) + wholeUnits(slack));
}

int fsInspectOpen(int fd, FileInfo& info) {
  info = FileInfo{};
  struct stat st;
  if (fstat(fd, &st) != 0)
    return -1;
  describe(st, info);
  return 0;
}

int fsOpenFolder(const char* path) { return openPath(path, true, O_PATH | O_DIRECTORY); }

void fsCloseFolder(int folder) { (void)close(folder); }

int fsCreateNewIn(int folder, const char* name, unsigned mode) {
  return openRetrying(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, static_cast<mode_t>(mode),
                      folder);
}

int fsCreateUnnamedIn(int folder, unsigned mode) {
  int fd = openRetrying(".", O_RDWR | O_TMPFILE, static_cast<mode_t>(mode), folder);
  // Kernels older than the flag take it for a directory opened for writing.
  if (fd < 0 && (errno == EISDIR || errno == EINVAL))
    errno = EOPNOTSUPP;
  return fd;
}

int fsNameUnnamedIn(int fd, int folder, const char* name) {
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW) == 0)
    return 0;
  if (errno != ENOENT)
    return -1;
  // No /proc here: the descriptor itself, which takes a privilege that
  // root usually holds.
  if (linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0)
    return 0;
  if (errno != EEXIST)
    errno = ENOENT;
  return -1;
}

int fsOpenWriteIn(int folder, const char* name) {
  return openRetrying(name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK, 0, folder);
}

int fsInspectNameIn(int folder, const char* name, FileInfo& info) {
  return inspectIn(folder, name, info);
}

int fsRenameIn(int folder, const char* from, const char* to) {
  return renameat(folder, from, folder, to);
}

int fsRemoveIn(int folder, const char* name) { return unlinkat(folder, name, 0); }

int fsSyncFolder(int folder) {
  int fd = openRetrying(".", O_RDONLY | O_DIRECTORY, 0, folder);
  if (fd < 0)
    return -1;
  int result = fsync(fd);
  int error = errno;
  close(fd);
  errno = error;
  return result;
}

int fsRewind(int fd) { return lseek(fd, 0, SEEK_SET) == 0 ? 0 : -1; }

int fsTruncate(int fd) {
  int result;
  do
    result = ftruncate(fd, 0);
  while (result != 0 && errno == EINTR);
  return result;
}

int fsWriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  // One write may take only part of the data: if 4 of 10 bytes go out, the next round starts at
  // the fifth with 6 left. A size of 0 succeeds without a write.
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR)
      continue;
    // A write that takes nothing counts as a failure, or the loop might never end.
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
  // To fchown, -1 means "leave this one as it is", so each number is changed only where it
  // differs.
  uid_t newOwner = static_cast<uid_t>(-1);
  gid_t newGroup = static_cast<gid_t>(-1);
  // The owner is asked for only as root; otherwise the refusal would cover the whole call and lose
  // a group change that is allowed.
  if (st.st_uid != owner && geteuid() == 0)
    newOwner = static_cast<uid_t>(owner);
  if (st.st_gid != group)
    newGroup = static_cast<gid_t>(group);
  // Skipping a needless fchown also spares the set-user and set-group bits, which a change of
  // owner may clear; a mode that includes them has to be set after this call.
  if (newOwner == static_cast<uid_t>(-1) && newGroup == static_cast<gid_t>(-1))
    return 0;
  if (fchown(fd, newOwner, newGroup) == 0 || errno == EPERM)
    return 0;
  return -1;
}

// Not retried on EINTR: Linux has let the descriptor go by then, and a second close could hit
// another file given the same number.
int fsClose(int fd) { return close(fd); }

int fsOpenLock(const char* path, unsigned mode, bool& created) {
  // A file that is there already is opened, never made anew: whoever made it
  // (another run, or a user who put a hard link to another file there) the
  // caller decides whether it is the node's lock file.  Should it go between
  // the two opens, the next try makes it.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd =
        openPath(path, false, O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK, static_cast<mode_t>(mode));
    created = fd >= 0;
    if (fd >= 0 || errno != EEXIST)
      return fd;
    fd = openPath(path, false, O_RDWR | O_NONBLOCK);
    if (fd >= 0 || errno != ENOENT)
      return fd;
  }
  return -1;
}

// The lock belongs to this opening of the file, so a second fsOpenLock of the same path conflicts
// with it even within one process.
int fsTryLock(int fd) {
  int result;
  do
    result = flock(fd, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  return result;
}

long fsReadLink(const char* path, char* buffer, std::size_t size) {
  Place place;
  if (walkTo(path, false, place) != 0)
    return -1;
  ssize_t n = readlinkat(place.folder, place.name, buffer, size);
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
