#include "platform/atomic_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"

namespace {

// Read and write for everyone, narrowed by the umask like any new file.
constexpr unsigned newFileMode = 0666;

// The pid keeps two runs for the same target (two nodes sharing an output
// directory by mistake, say) from writing into one temporary file.
bool makeTempPath(const char* targetPath, char (&tempPath)[pathBufferSize]) {
  int length = std::snprintf(tempPath, sizeof tempPath, "%s.tmp%ld", targetPath,
                             static_cast<long>(getpid()));
  return length > 0 && static_cast<std::size_t>(length) < sizeof tempPath;
}

// Where replacing `path` must happen: a symbolic link is followed to the file
// it names (which need not exist yet), so that a screen file linked into the
// BBS's own folder stays linked and is brought up to date.  False for a loop
// of links, a path too long, or a link that cannot be read.
bool followLinks(const char* path, char (&resolved)[pathBufferSize]) {
  if (std::strlen(path) >= sizeof resolved) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(resolved, path, std::strlen(path) + 1);
  for (int depth = 0; depth < 16; ++depth) {
    char link[pathBufferSize];
    if (fsReadLink(resolved, link, sizeof link) < 0)
      return errno == EINVAL || errno == ENOENT;  // a plain file, or none
    if (link[0] == '/') {
      std::memcpy(resolved, link, sizeof link);
      continue;
    }
    // A relative link names a file beside the link itself.
    const char* slash = std::strrchr(resolved, '/');
    std::size_t keep = slash == nullptr ? 0 : static_cast<std::size_t>(slash - resolved) + 1;
    if (keep + std::strlen(link) >= sizeof resolved) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::memcpy(resolved + keep, link, std::strlen(link) + 1);
  }
  errno = ELOOP;
  return false;
}

int createTemp(const char* tempPath) {
  int fd = fsCreateNew(tempPath, newFileMode);
  if (fd < 0 && errno == EEXIST) {
    // Left by a run that died with the same pid; the name is ours alone.
    if (fsRemove(tempPath) == 0)
      fd = fsCreateNew(tempPath, newFileMode);
  }
  return fd;
}

// Everything up to and including the close; the target is not touched yet.
bool writeTemp(FileReplacement& replacement, const void* data, std::size_t size) {
  int fd = replacement.fd;
  replacement.fd = -1;
  bool ok = true;
  if (replacement.targetExisted && fsSetMode(fd, replacement.targetMode) != 0) {
    replacement.error = fileErrorNow("set the permissions of a temporary file for");
    ok = false;
  }
  if (ok && fsWriteAll(fd, data, size) != 0) {
    replacement.error = fileErrorNow("write a temporary file for");
    ok = false;
  }
  if (ok && fsSync(fd) != 0) {
    replacement.error = fileErrorNow("put on disk a temporary file for");
    ok = false;
  }
  if (fsClose(fd) != 0 && ok) {
    replacement.error = fileErrorNow("close a temporary file for");
    ok = false;
  }
  return ok;
}

ReplaceStatus refuse(FileReplacement& replacement, const char* action, int number) {
  replacement.error = FileError{action, number};
  replacement.tempPath[0] = '\0';
  return ReplaceStatus::cannotCreate;
}

}  // namespace

ReplaceStatus beginReplace(FileReplacement& replacement, const char* targetPath) {
  replacement.fd = -1;
  replacement.tempPath[0] = '\0';
  replacement.error = FileError{nullptr, 0};
  // An empty path (a screen name missing from the configuration) names no
  // file that could ever be created.
  if (targetPath[0] == '\0')
    return refuse(replacement, "create", ENOENT);
  if (!followLinks(targetPath, replacement.targetPath))
    return refuse(replacement, "follow the link of", errno);
  FileInfo info;
  if (fsInspect(replacement.targetPath, info) != 0)
    return refuse(replacement, "look up", errno);
  if (info.exists && info.isDirectory)
    return refuse(replacement, "replace", EISDIR);
  // A file the sysop has made read-only stays as it is, as it would if it
  // were opened for writing in place.
  if (info.exists && !info.writable)
    return refuse(replacement, "write", EACCES);
  replacement.targetExisted = info.exists;
  replacement.targetMode = info.mode;
  if (!makeTempPath(replacement.targetPath, replacement.tempPath))
    return refuse(replacement, "make the name of a temporary file for", ENAMETOOLONG);
  replacement.fd = createTemp(replacement.tempPath);
  if (replacement.fd < 0)
    return refuse(replacement, "create a temporary file for", errno);
  return ReplaceStatus::ok;
}

ReplaceStatus finishReplace(FileReplacement& replacement, const void* data, std::size_t size) {
  if (replacement.fd < 0) {
    replacement.error = FileError{"write", EBADF};
    return ReplaceStatus::writeFailed;
  }
  bool written = writeTemp(replacement, data, size);
  if (written && fsRename(replacement.tempPath, replacement.targetPath) != 0) {
    replacement.error = fileErrorNow("rename a temporary file over");
    written = false;
  }
  if (!written) {
    abandonReplace(replacement);
    return ReplaceStatus::writeFailed;
  }
  replacement.tempPath[0] = '\0';
  char directory[pathBufferSize];
  directoryOfPath(replacement.targetPath, directory);
  if (fsSyncDirectory(directory) != 0) {
    replacement.error = fileErrorNow("put on disk the directory entry of");
    return ReplaceStatus::writeFailed;
  }
  return ReplaceStatus::ok;
}

void abandonReplace(FileReplacement& replacement) {
  if (replacement.fd >= 0) {
    (void)fsClose(replacement.fd);
    replacement.fd = -1;
  }
  if (replacement.tempPath[0] != '\0') {
    // Nothing more can be done if this fails; the old target is intact.
    (void)fsRemove(replacement.tempPath);
    replacement.tempPath[0] = '\0';
  }
}

ReplaceStatus replaceFile(const char* targetPath, const void* data, std::size_t size,
                          FileError& error) {
  FileReplacement replacement;
  ReplaceStatus status = beginReplace(replacement, targetPath);
  if (status == ReplaceStatus::ok)
    status = finishReplace(replacement, data, size);
  error = replacement.error;
  return status;
}
