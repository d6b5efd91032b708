#include "platform/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/input_file.h"
#include "platform/process_id.h"

namespace {

// Read and write for everyone, narrowed by the umask like any new file.
constexpr unsigned newFileMode = 0666;

// Only the permission bits pass to the new file: a set-user-ID or
// set-group-ID bit on a file a root run writes would hand out root's rights.
constexpr unsigned permissionBits = 0777;

constexpr int linkDepthLimit = 16;

ReplaceStatus refuse(FileError& error, const char* action, int number,
                     const char* reason = nullptr) {
  error = FileError{action, number, reason};
  return ReplaceStatus::cannotCreate;
}

// Replaces `path` by the text of the link at it: an absolute link as it
// stands, a relative one beside the link itself.
bool stepAlongLink(char (&path)[pathBufferSize], FileError& error) {
  char link[pathBufferSize];
  if (fsReadLink(path, link, sizeof link) < 0) {
    error = fileErrorNow("follow the link of");
    return false;
  }
  std::size_t keep = 0;
  if (!isAbsolutePath(link)) {
    const char* separator = lastSeparator(path);
    keep = separator == nullptr ? 0 : static_cast<std::size_t>(separator - path) + 1;
  }
  std::size_t length = std::strlen(link);
  if (keep + length >= sizeof path) {
    error = FileError{"follow the link of", ENAMETOOLONG};
    return false;
  }
  std::memcpy(path + keep, link, length + 1);
  return true;
}

// Follows the links at `target.path` by the rule, up to a plain name.
ReplaceStatus followLinks(ReplaceTarget& target, TargetLinks links, FileError& error) {
  for (int depth = 0; depth < linkDepthLimit; ++depth) {
    if (fsInspectName(target.path, target.info) != 0)
      return refuse(error, "look up", errno);
    if (!target.info.exists || target.info.kind != FileKind::link)
      return ReplaceStatus::ok;
    if (links == TargetLinks::refuse)
      return refuse(error, "replace", 0, linkRefusedReason);
    if (!target.info.ownerTrusted)
      return refuse(error, "follow the link of", 0,
                    "the link belongs to another user than this one or root");
    if (!stepAlongLink(target.path, error))
      return ReplaceStatus::cannotCreate;
  }
  return refuse(error, "follow the link of", ELOOP);
}

// Whether what stands at the target's name (links followed) may be
// replaced: nothing yet, or a regular file that this process may write.
ReplaceStatus checkTarget(const FileInfo& info, FileError& error) {
  if (!info.exists)
    return ReplaceStatus::ok;
  if (info.kind == FileKind::directory)
    return refuse(error, "replace", EISDIR);
  // A device or a FIFO must not give way to a regular file.
  if (info.kind != FileKind::regular)
    return refuse(error, "replace", 0, notRegularReason(info.kind));
  // A file the sysop has made read-only stays as it is, as it would if it
  // were opened for writing in place.
  if (!info.writable)
    return refuse(error, "write", EACCES);
  return ReplaceStatus::ok;
}

// Names tried for one temporary file before giving up: a name is taken
// only when a killed run of a process of the same number left it.
constexpr int tempNameAttempts = 8;

// A name of 16 hexadecimal digits: the process's number and a count of the
// names it took.  Two runs at once (two reports writing the same page)
// never meet on one, and what a killed run left stays out of the way.
void tempName(char (&out)[tempNameSize]) {
  static std::atomic<unsigned> taken{0};
  std::snprintf(out, sizeof out, ".kelbro-%08x%08x.tmp", processId(), taken++);
}

// A new file at a temporary name of its own, never over what is there.
int createNamed(FileReplacement& replacement) {
  for (int attempt = 0; attempt < tempNameAttempts; ++attempt) {
    int fd = fsCreateNewIn(replacement.folder, replacement.tempName, newFileMode);
    if (fd >= 0 || errno != EEXIST)
      return fd;
    tempName(replacement.tempName);
  }
  return -1;
}

// The target's last name, in the folder that the replacement holds.
const char* targetName(const FileReplacement& replacement) {
  const char* separator = lastSeparator(replacement.target.path);
  return separator == nullptr ? replacement.target.path : separator + 1;
}

void closeFolder(FileReplacement& replacement) {
  if (replacement.folder >= 0)
    fsCloseFolder(replacement.folder);
  replacement.folder = -1;
}

// The target itself, when no file can be made beside it: the same file as
// was looked at, or none.
ReplaceStatus openInPlace(FileReplacement& replacement, int createError) {
  const FileInfo& old = replacement.target.info;
  int fd = fsOpenWriteIn(replacement.folder, targetName(replacement));
  if (fd < 0)
    return refuse(replacement.error, "open for writing", errno);
  FileInfo now;
  if (fsInspectOpen(fd, now) != 0) {
    int error = errno;
    (void)fsClose(fd);
    return refuse(replacement.error, "look up", error);
  }
  if (now.kind != FileKind::regular || !sameFile(now.identity, old.identity)) {
    (void)fsClose(fd);
    return refuse(replacement.error, "open for writing", 0,
                  "another file took its place while it was looked at");
  }
  replacement.fd = fd;
  replacement.method = ReplaceMethod::inPlace;
  replacement.error = FileError{"create a temporary file for", createError, nullptr,
                                "it is written in place, not replaced atomically"};
  return ReplaceStatus::ok;
}

bool failed(FileError& error, const char* action) {
  error = fileErrorNow(action);
  return false;
}

// The new bytes in the open file, on disk, with the old file's owner and
// mode; the file is left open.
bool writeContent(FileReplacement& replacement, const void* data, std::size_t size) {
  const FileInfo& old = replacement.target.info;
  int fd = replacement.fd;
  FileError& error = replacement.error;
  // The owner first: changing it may clear the mode's special bits.
  if (old.exists && fsKeepOwner(fd, old.owner, old.group) != 0)
    return failed(error, "give the old owner to a temporary file for");
  if (old.exists && fsSetMode(fd, old.mode & permissionBits) != 0)
    return failed(error, "set the permissions of a temporary file for");
  if (fsWriteAll(fd, data, size) != 0)
    return failed(error, "write a temporary file for");
  if (fsSync(fd) != 0)
    return failed(error, "put on disk a temporary file for");
  return true;
}

// Gives the complete unnamed file the temporary name.  Where that cannot
// be done (no /proc to name it by), the bytes go to a named file instead.
bool nameTemp(FileReplacement& replacement, const void* data, std::size_t size) {
  int result = fsNameUnnamedIn(replacement.fd, replacement.folder, replacement.tempName);
  for (int attempt = 1; result != 0 && errno == EEXIST && attempt < tempNameAttempts; ++attempt) {
    tempName(replacement.tempName);
    result = fsNameUnnamedIn(replacement.fd, replacement.folder, replacement.tempName);
  }
  if (result == 0) {
    replacement.tempNamed = true;
    return true;
  }
  if (errno == EEXIST)
    return failed(replacement.error, "name a temporary file for");
  (void)fsClose(replacement.fd);
  replacement.fd = createNamed(replacement);
  if (replacement.fd < 0)
    return failed(replacement.error, "create a temporary file for");
  replacement.method = ReplaceMethod::named;
  replacement.tempNamed = true;
  return writeContent(replacement, data, size);
}

ReplaceStatus writeInPlace(FileReplacement& replacement, const void* data, std::size_t size) {
  const FileInfo& old = replacement.target.info;
  int fd = replacement.fd;
  replacement.fd = -1;
  FileError note = replacement.error;
  bool ok = true;
  // Only the owner or root may drop the special bits; for anyone else the
  // kernel drops them itself on the first write.
  if ((old.mode & ~permissionBits) != 0 && fsSetMode(fd, old.mode & permissionBits) != 0 &&
      errno != EPERM)
    ok = failed(replacement.error, "set the permissions of");
  if (ok && fsTruncate(fd) != 0)
    ok = failed(replacement.error, "cut short");
  if (ok && fsWriteAll(fd, data, size) != 0)
    ok = failed(replacement.error, "write");
  if (ok && fsSync(fd) != 0)
    ok = failed(replacement.error, "put on disk");
  if (fsClose(fd) != 0 && ok)
    ok = failed(replacement.error, "close");
  if (!ok)
    return ReplaceStatus::writeFailed;
  replacement.error = note;
  return ReplaceStatus::ok;
}

// Some network and emulated file systems cannot sync a directory at all.
bool syncUnsupported(int error) {
  return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

}  // namespace

ReplaceStatus findReplaceTarget(const char* path, TargetLinks links, ReplaceTarget& target,
                                FileError& error) {
  target.path[0] = '\0';
  target.info = FileInfo{};
  error = FileError{nullptr, 0};
  // An empty path (a screen name missing from the configuration) names no
  // file that could ever be created.
  if (path[0] == '\0')
    return refuse(error, "create", ENOENT);
  if (std::strlen(path) >= sizeof target.path)
    return refuse(error, "create", ENAMETOOLONG);
  std::memcpy(target.path, path, std::strlen(path) + 1);
  ReplaceStatus status = followLinks(target, links, error);
  if (status != ReplaceStatus::ok)
    return status;
  return checkTarget(target.info, error);
}

bool replacementTempPath(const char* targetPath, char (&tempPath)[pathBufferSize]) {
  const char* separator = lastSeparator(targetPath);
  const char* name = separator == nullptr ? targetPath : separator + 1;
  char temp[tempNameSize];
  tempName(temp);
  int keep = static_cast<int>(name - targetPath);
  int length = std::snprintf(tempPath, sizeof tempPath, "%.*s%s", keep, targetPath, temp);
  return length > 0 && static_cast<std::size_t>(length) < sizeof tempPath;
}

namespace {

// What stands at the target's name in the folder just opened, which the
// rest of the replacement goes by: another run may have replaced the file
// since the look along its path (a new file of the same kind is as good),
// and a folder on the way swapped in between would hold something else,
// which must pass the same checks.  A link there now was put in its place.
ReplaceStatus lookInFolder(FileReplacement& replacement) {
  FileInfo now;
  if (fsInspectNameIn(replacement.folder, targetName(replacement), now) != 0)
    return refuse(replacement.error, "look up", errno);
  if (now.exists && now.kind == FileKind::link)
    return refuse(replacement.error, "replace", 0,
                  "another file took its place while it was looked at");
  replacement.target.info = now;
  return checkTarget(now, replacement.error);
}

// The file to write, in the folder the replacement holds.
ReplaceStatus openTemp(FileReplacement& replacement) {
  const ReplaceTarget& target = replacement.target;
  char directory[pathBufferSize];
  directoryOfPath(target.path, directory);
  replacement.folder = fsOpenFolder(directory);
  if (replacement.folder < 0)
    return refuse(replacement.error, "create a temporary file for", errno);
  ReplaceStatus status = lookInFolder(replacement);
  if (status != ReplaceStatus::ok)
    return status;
  tempName(replacement.tempName);
  replacement.fd = fsCreateUnnamedIn(replacement.folder, newFileMode);
  if (replacement.fd < 0 && errno == EOPNOTSUPP) {
    replacement.method = ReplaceMethod::named;
    replacement.fd = createNamed(replacement);
    replacement.tempNamed = replacement.fd >= 0;
  }
  if (replacement.fd >= 0)
    return ReplaceStatus::ok;
  int error = errno;
  if ((error == EACCES || error == EPERM) && target.info.exists)
    return openInPlace(replacement, error);
  return refuse(replacement.error, "create a temporary file for", error);
}

}  // namespace

ReplaceStatus beginReplace(FileReplacement& replacement, const char* targetPath,
                           TargetLinks links) {
  replacement.fd = -1;
  replacement.folder = -1;
  replacement.tempName[0] = '\0';
  replacement.tempNamed = false;
  replacement.method = ReplaceMethod::unnamed;
  ReplaceStatus status =
      findReplaceTarget(targetPath, links, replacement.target, replacement.error);
  if (status == ReplaceStatus::ok)
    status = openTemp(replacement);
  if (status != ReplaceStatus::ok)
    closeFolder(replacement);
  return status;
}

ReplaceStatus finishReplace(FileReplacement& replacement, const void* data, std::size_t size) {
  if (replacement.fd < 0) {
    replacement.error = FileError{"write", EBADF};
    return ReplaceStatus::writeFailed;
  }
  if (replacement.method == ReplaceMethod::inPlace) {
    ReplaceStatus status = writeInPlace(replacement, data, size);
    closeFolder(replacement);
    return status;
  }
  bool written = writeContent(replacement, data, size);
  if (written && replacement.method == ReplaceMethod::unnamed)
    written = nameTemp(replacement, data, size);
  int fd = replacement.fd;
  replacement.fd = -1;
  if (fd >= 0 && fsClose(fd) != 0 && written)
    written = failed(replacement.error, "close a temporary file for");
  if (written && fsRenameIn(replacement.folder, replacement.tempName, targetName(replacement)) != 0)
    written = failed(replacement.error, "rename a temporary file over");
  if (!written) {
    abandonReplace(replacement);
    return ReplaceStatus::writeFailed;
  }
  replacement.tempNamed = false;
  // The new file is in place: nothing that fails now may stop the run.
  if (fsSyncFolder(replacement.folder) != 0 && !syncUnsupported(errno))
    replacement.error = FileError{"put on disk the directory entry of", errno, nullptr,
                                  "it is replaced, but a crash soon could bring the old one back"};
  closeFolder(replacement);
  return ReplaceStatus::ok;
}

void abandonReplace(FileReplacement& replacement) {
  if (replacement.fd >= 0) {
    (void)fsClose(replacement.fd);
    replacement.fd = -1;
  }
  if (replacement.tempNamed) {
    // Nothing more can be done if this fails; the old target is intact, and
    // no later replacement takes the name.
    (void)fsRemoveIn(replacement.folder, replacement.tempName);
    replacement.tempNamed = false;
  }
  closeFolder(replacement);
}

ReplaceStatus replaceFile(const char* targetPath, const void* data, std::size_t size,
                          FileError& error, TargetLinks links) {
  FileReplacement replacement;
  ReplaceStatus status = beginReplace(replacement, targetPath, links);
  if (status == ReplaceStatus::ok)
    status = finishReplace(replacement, data, size);
  error = replacement.error;
  return status;
}
