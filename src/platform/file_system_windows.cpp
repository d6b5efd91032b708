// The file layer on Windows, on the system's own calls.  Descriptors are
// the C library's, each holding one handle, so that the layers above keep
// the same ints as on Linux; errno gets the POSIX number nearest to the
// system's reason.
//
// What Linux has and Windows has otherwise:
//  - links: symbolic links and junctions are reparse points; a name that
//    must not be a link is opened as the reparse point itself and refused
//    if it is one.  A link is trusted when its owner is this user, the
//    Administrators or the system, the only ones who may make links unless
//    the machine allows it to all.
//  - no file without a name: the temporary file is named from the start.
//  - a file is replaced by ReplaceFileW, which keeps the old file's
//    attributes, owner and access rights, or where there was none by
//    MoveFileExW written through to the disk; there is no directory entry
//    to flush apart from that.
//  - the lock is LockFileEx on the lock file, which goes with the handle.
//  - permission bits: only "read-only", the file attribute.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winioctl.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <mutex>

#include "platform/file_system.h"
#include "platform/wide_text_windows.h"

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How long a replacement waits for a reader (the BBS showing the screen, a
// virus scanner looking at the new file) to let the file go.
constexpr int replaceAttempts = 20;
constexpr DWORD replaceRetryMilliseconds = 50;

int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return EOPNOTSUPP;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_NOT_A_REPARSE_POINT:
      return EINVAL;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    default:
      return EIO;
  }
}

int failWithSystemError() {
  errno = errnoOf(GetLastError());
  return -1;
}

int failWith(int number) {
  errno = number;
  return -1;
}

bool falseWith(int number) {
  errno = number;
  return false;
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool safeWidePath(const char* path, wchar_t (&out)[widePathSize]);

HANDLE openHandle(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  wchar_t wide[widePathSize];
  if (!safeWidePath(path, wide))
    return INVALID_HANDLE_VALUE;
  HANDLE handle = CreateFileW(wide, access, share, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    errno = errnoOf(GetLastError());
  return handle;
}

// A descriptor for the handle, which it then owns.
int descriptorOf(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE)
    return -1;
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return failWith(EMFILE);
  }
  return fd;
}

// A symbolic link or a junction, opened as itself: the only reparse
// points that lead elsewhere (others are files kept in the cloud, say).
bool isLink(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag;
  if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) == 0)
    return false;
  return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
}

// Opens as the reparse point itself, refusing a link with ELOOP.
int openRefusingLinks(const char* path, DWORD access, DWORD disposition, DWORD flags) {
  HANDLE handle = openHandle(path, access, shareAll, disposition,
                             flags | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE)
    return -1;
  if (isLink(handle)) {
    CloseHandle(handle);
    return failWith(ELOOP);
  }
  return descriptorOf(handle);
}

// The user this process runs as, read once.
const SID* processUser() {
  static char buffer[256];
  static bool read = false;
  static bool known = false;
  if (!read) {
    read = true;
    HANDLE token;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) != 0) {
      DWORD size = 0;
      known = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) != 0;
      CloseHandle(token);
    }
  }
  return known ? static_cast<const SID*>(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid) : nullptr;
}

// Whether the file's owner is this user, the Administrators or the system.
bool ownerTrusted(HANDLE handle) {
  alignas(8) char buffer[1024];
  DWORD size = 0;
  auto descriptor = reinterpret_cast<PSECURITY_DESCRIPTOR>(buffer);
  if (GetKernelObjectSecurity(handle, OWNER_SECURITY_INFORMATION, descriptor, sizeof buffer,
                              &size) == 0)
    return false;
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  if (GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) == 0 || owner == nullptr)
    return false;
  const SID* user = processUser();
  return IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
         IsWellKnownSid(owner, WinLocalSystemSid) ||
         (user != nullptr && EqualSid(owner, const_cast<SID*>(user)));
}

// A file time counts 100-nanosecond steps from 1601; Unix time seconds
// from 1970.
long long unixSeconds(FILETIME time) {
  unsigned long long steps =
      (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<long long>(steps / 10000000ull) - 11644473600ll;
}

// Where the folders of a wide path begin: past "\\?\", a drive's root
// and a share's server and name, which are the system's to trust.
std::size_t firstFolder(const wchar_t* path) {
  std::size_t at = 0;
  if (std::wcsncmp(path, L"\\\\?\\", 4) == 0)
    at = 4;
  if (std::wcsncmp(path + at, L"UNC\\", 4) == 0 ||
      (at == 0 && std::wcsncmp(path, L"\\\\", 2) == 0)) {
    at += path[at] == L'U' ? 4 : 2;
    for (int part = 0; part < 2; ++part) {
      while (path[at] != L'\0' && path[at] != L'\\' && path[at] != L'/')
        ++at;
      if (path[at] != L'\0')
        ++at;
    }
    return at;
  }
  if (path[at] != L'\0' && path[at + 1] == L':')
    at += 2;
  while (path[at] == L'\\' || path[at] == L'/')
    ++at;
  return at;
}

// Whether a folder on the way is a link or a junction that another user
// than this one, the Administrators or the system made, as far as Windows
// tells: such a folder could lead a run anywhere.
bool strangeFolderOnTheWay(wchar_t (&path)[widePathSize]) {
  for (std::size_t at = firstFolder(path); path[at] != L'\0'; ++at) {
    if (path[at] != L'\\' && path[at] != L'/')
      continue;
    wchar_t kept = path[at];
    path[at] = L'\0';
    HANDLE handle =
        CreateFileW(path, FILE_READ_ATTRIBUTES | READ_CONTROL, shareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    path[at] = kept;
    if (handle == INVALID_HANDLE_VALUE)
      continue;
    bool strange = isLink(handle) && !ownerTrusted(handle);
    CloseHandle(handle);
    if (strange)
      return true;
  }
  return false;
}

// widePath, refusing a path with a stranger's link among its folders.
bool safeWidePath(const char* path, wchar_t (&out)[widePathSize]) {
  if (!widePath(path, out))
    return false;
  if (!strangeFolderOnTheWay(out))
    return true;
  errno = untrustedFolderLinkError;
  return false;
}

int describe(HANDLE handle, FileInfo& info, bool asName) {
  info = FileInfo{};
  info.exists = true;
  DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_CHAR) {
    info.kind = FileKind::device;
    return 0;
  }
  if (type == FILE_TYPE_PIPE) {
    info.kind = FileKind::fifo;
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION file;
  if (GetFileInformationByHandle(handle, &file) == 0)
    return failWithSystemError();
  bool directory = (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  bool readOnly = (file.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  info.kind = asName && isLink(handle) ? FileKind::link
              : directory              ? FileKind::directory
                                       : FileKind::regular;
  info.isDirectory = info.kind == FileKind::directory;
  info.mode = directory ? 0777 : readOnly ? 0444 : 0666;
  info.size = (static_cast<unsigned long long>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
  info.modified = unixSeconds(file.ftLastWriteTime);
  info.identity = {
      file.dwVolumeSerialNumber,
      (static_cast<unsigned long long>(file.nFileIndexHigh) << 32) | file.nFileIndexLow};
  info.ownerTrusted = ownerTrusted(handle);
  // Windows gives new files to the Administrators as often as to the user
  // who made them: as far as it tells, a trusted owner is this user.
  info.ownerIsSelf = info.ownerTrusted;
  info.linkCount = file.nNumberOfLinks;
  // A directory takes new files unless its rights say otherwise, which
  // the replacement then finds out.
  if (info.kind != FileKind::link)
    info.writable = directory || !readOnly;
  return 0;
}

// What is at `path`, by its own name or what its links lead to; a missing
// file (or folder on the way) is no failure.
int inspectPath(const char* path, FileInfo& info, bool asName) {
  info = FileInfo{};
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (asName ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE handle =
      openHandle(path, FILE_READ_ATTRIBUTES | READ_CONTROL, shareAll, OPEN_EXISTING, flags);
  if (handle == INVALID_HANDLE_VALUE && errno == EACCES)
    handle = openHandle(path, FILE_READ_ATTRIBUTES, shareAll, OPEN_EXISTING, flags);
  if (handle == INVALID_HANDLE_VALUE)
    return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
  int result = describe(handle, info, asName);
  CloseHandle(handle);
  return result;
}

// The reparse data of a symbolic link or a junction, as Windows lays it out.
struct ReparseData {
  ULONG tag;
  USHORT dataLength;
  USHORT reserved;
  USHORT substituteOffset;
  USHORT substituteLength;
  USHORT printOffset;
  USHORT printLength;
};

// The name a link's data holds: its print name, or else its substitute name
// without the prefix "\??\" that marks an absolute one.
bool linkText(const char* data, DWORD size, char* buffer, std::size_t bufferSize) {
  const ReparseData* head = reinterpret_cast<const ReparseData*>(data);
  bool symbolic = head->tag == IO_REPARSE_TAG_SYMLINK;
  if (!symbolic && head->tag != IO_REPARSE_TAG_MOUNT_POINT)
    return falseWith(EINVAL);
  // A symbolic link's names follow a field of flags that a junction lacks.
  const char* names = data + sizeof(ReparseData) + (symbolic ? sizeof(ULONG) : 0);
  USHORT offset = head->printLength != 0 ? head->printOffset : head->substituteOffset;
  USHORT length = head->printLength != 0 ? head->printLength : head->substituteLength;
  if (names + offset + length > data + size)
    return falseWith(EIO);
  wchar_t wide[widePathSize];
  std::size_t count = length / sizeof(wchar_t);
  if (count >= widePathSize)
    return falseWith(ENAMETOOLONG);
  std::memcpy(wide, names + offset, count * sizeof(wchar_t));
  wide[count] = L'\0';
  const wchar_t* text = wide;
  if (std::wcsncmp(text, L"\\??\\", 4) == 0)
    text += 4;
  if (!narrowPath(text, buffer, bufferSize))
    return falseWith(ENAMETOOLONG);
  return true;
}

bool lockBusy(DWORD error) { return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING; }

bool mayPassSoon(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION;
}

// The old file's attributes, given back to the new one where MoveFileExW
// took the place of ReplaceFileW, which keeps them itself.
constexpr DWORD keptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool replaceOnce(const wchar_t* from, const wchar_t* to, DWORD oldAttributes) {
  if (oldAttributes != INVALID_FILE_ATTRIBUTES &&
      ReplaceFileW(to, from, nullptr,
                   REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                   nullptr) != 0)
    return true;
  if (MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0)
    return false;
  if (oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & keptAttributes) != 0)
    (void)SetFileAttributesW(to, oldAttributes & keptAttributes);
  return true;
}

int createNewAt(const char* path, unsigned mode) {
  DWORD attributes = (mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  // As the reparse point itself: a link at `path`, even one to nothing,
  // makes the name taken rather than leading the new file elsewhere.
  return descriptorOf(openHandle(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                 CREATE_NEW, attributes | FILE_FLAG_OPEN_REPARSE_POINT));
}

int openWriteAt(const char* path) {
  return openRefusingLinks(path, GENERIC_WRITE, OPEN_EXISTING, 0);
}

int renameAt(const char* from, const char* to) {
  wchar_t wideFrom[widePathSize];
  wchar_t wideTo[widePathSize];
  if (!safeWidePath(from, wideFrom) || !safeWidePath(to, wideTo))
    return -1;
  DWORD oldAttributes = GetFileAttributesW(wideTo);
  for (int attempt = 1;; ++attempt) {
    if (replaceOnce(wideFrom, wideTo, oldAttributes))
      return 0;
    DWORD error = GetLastError();
    if (attempt == replaceAttempts || !mayPassSoon(error)) {
      errno = errnoOf(error);
      return -1;
    }
    Sleep(replaceRetryMilliseconds);
  }
}

int removeAt(const char* path) {
  wchar_t wide[widePathSize];
  if (!safeWidePath(path, wide))
    return -1;
  return DeleteFileW(wide) != 0 ? 0 : failWithSystemError();
}

// The folders held open for replacements, each by its descriptor and the
// path it was opened by: a folder held open cannot be renamed or removed,
// nor can a folder above it, so that path names the same folder until it
// is let go.  A run holds one at a time; the report's threads a few.
struct HeldFolder {
  int fd;
  char path[pathBufferSize];
};
constexpr int heldFolderLimit = 8;
HeldFolder heldFolders[heldFolderLimit] = {};
std::mutex heldFoldersGuard;

bool holdFolder(int fd, const char* path) {
  std::lock_guard<std::mutex> guard(heldFoldersGuard);
  for (HeldFolder& held : heldFolders) {
    if (held.fd > 0)
      continue;
    held.fd = fd + 1;  // 0 marks a free place
    std::memcpy(held.path, path, std::strlen(path) + 1);
    return true;
  }
  return falseWith(EMFILE);
}

void letFolderGo(int fd) {
  std::lock_guard<std::mutex> guard(heldFoldersGuard);
  for (HeldFolder& held : heldFolders)
    if (held.fd == fd + 1)
      held.fd = 0;
}

// The path of `name` in a folder of fsOpenFolder.
bool pathIn(int folder, const char* name, char (&path)[pathBufferSize]) {
  std::lock_guard<std::mutex> guard(heldFoldersGuard);
  for (const HeldFolder& held : heldFolders) {
    if (held.fd != folder + 1)
      continue;
    std::size_t used = std::strcmp(held.path, ".") == 0 ? 0 : std::strlen(held.path);
    bool separated = used == 0 || held.path[used - 1] == '\\' || held.path[used - 1] == '/' ||
                     held.path[used - 1] == ':';
    std::size_t more = std::strlen(name);
    if (used + 1 + more >= sizeof path)
      return falseWith(ENAMETOOLONG);
    std::memcpy(path, held.path, used);
    if (!separated)
      path[used++] = '\\';
    std::memcpy(path + used, name, more + 1);
    return true;
  }
  return falseWith(EBADF);
}

}  // namespace

int fsOpenRead(const char* path, Links links) {
  DWORD flags = FILE_FLAG_SEQUENTIAL_SCAN;
  if (links == Links::refuse)
    return openRefusingLinks(path, GENERIC_READ, OPEN_EXISTING, flags);
  // A link at the name is followed only when its owner may be trusted.
  FileInfo name;
  if (inspectPath(path, name, true) == 0 && name.kind == FileKind::link && !name.ownerTrusted)
    return failWith(untrustedLinkError);
  // Directories open too, to be told apart as such.
  return descriptorOf(
      openHandle(path, GENERIC_READ, shareAll, OPEN_EXISTING, flags | FILE_FLAG_BACKUP_SEMANTICS));
}

long fsRead(int fd, void* buffer, std::size_t size) {
  DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  DWORD read = 0;
  if (ReadFile(handleOf(fd), buffer, chunk, &read, nullptr) != 0)
    return static_cast<long>(read);
  DWORD error = GetLastError();
  if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE)
    return 0;
  errno = errnoOf(error);
  return -1;
}

long fsReadAt(int fd, void* buffer, std::size_t size, unsigned long long offset) {
  // A read at an offset moves the handle's position on Windows: the
  // position is put back, so that the sequential reads go on where they
  // were.
  HANDLE handle = handleOf(fd);
  LARGE_INTEGER zero{};
  LARGE_INTEGER position{};
  if (SetFilePointerEx(handle, zero, &position, FILE_CURRENT) == 0) {
    errno = errnoOf(GetLastError());
    return -1;
  }
  DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  bool done = ReadFile(handle, buffer, chunk, &read, &at) != 0;
  DWORD error = done ? ERROR_SUCCESS : GetLastError();
  if (SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) == 0) {
    errno = errnoOf(GetLastError());
    return -1;
  }
  if (done)
    return static_cast<long>(read);
  if (error == ERROR_HANDLE_EOF)
    return 0;
  errno = errnoOf(error);
  return -1;
}

int fsInspectOpen(int fd, FileInfo& info) { return describe(handleOf(fd), info, false); }

int fsOpenFolder(const char* path) {
  // Shared for reading and writing but not for deleting: while the run
  // holds it, no one renames or removes the folder.
  HANDLE handle =
      openHandle(path, FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY,
                 FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE)
    return -1;
  FileInfo info;
  if (describe(handle, info, false) != 0 || !info.isDirectory) {
    CloseHandle(handle);
    return failWith(ENOTDIR);
  }
  int fd = descriptorOf(handle);
  if (fd >= 0 && !holdFolder(fd, path)) {
    (void)_close(fd);
    return -1;
  }
  return fd;
}

void fsCloseFolder(int folder) {
  letFolderGo(folder);
  (void)_close(folder);
}

int fsCreateNewIn(int folder, const char* name, unsigned mode) {
  char path[pathBufferSize];
  return pathIn(folder, name, path) ? createNewAt(path, mode) : -1;
}

int fsCreateUnnamedIn(int, unsigned) { return failWith(EOPNOTSUPP); }

int fsNameUnnamedIn(int, int, const char*) { return failWith(EOPNOTSUPP); }

int fsOpenWriteIn(int folder, const char* name) {
  char path[pathBufferSize];
  return pathIn(folder, name, path) ? openWriteAt(path) : -1;
}

int fsInspectNameIn(int folder, const char* name, FileInfo& info) {
  info = FileInfo{};
  char path[pathBufferSize];
  return pathIn(folder, name, path) ? inspectPath(path, info, true) : -1;
}

int fsRenameIn(int folder, const char* from, const char* to) {
  char fromPath[pathBufferSize];
  char toPath[pathBufferSize];
  if (!pathIn(folder, from, fromPath) || !pathIn(folder, to, toPath))
    return -1;
  return renameAt(fromPath, toPath);
}

int fsRemoveIn(int folder, const char* name) {
  char path[pathBufferSize];
  return pathIn(folder, name, path) ? removeAt(path) : -1;
}

// The replacement is written through to the disk by the calls that make
// it; Windows has no directory entry to flush apart from that.
int fsSyncFolder(int) { return 0; }

int fsRewind(int fd) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(handleOf(fd), start, nullptr, FILE_BEGIN) != 0 ? 0
                                                                         : failWithSystemError();
}

int fsTruncate(int fd) {
  HANDLE handle = handleOf(fd);
  LARGE_INTEGER start{};
  if (SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) == 0 || SetEndOfFile(handle) == 0)
    return failWithSystemError();
  return 0;
}

int fsWriteAll(int fd, const void* data, std::size_t size) {
  HANDLE handle = handleOf(fd);
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (WriteFile(handle, p, chunk, &written, nullptr) == 0)
      return failWithSystemError();
    if (written == 0)
      return failWith(EIO);
    p += written;
    size -= written;
  }
  return 0;
}

int fsSync(int fd) { return FlushFileBuffers(handleOf(fd)) != 0 ? 0 : failWithSystemError(); }

int fsSetMode(int fd, unsigned mode) {
  FILE_BASIC_INFO basic;
  HANDLE handle = handleOf(fd);
  if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) == 0)
    return failWithSystemError();
  DWORD attributes = basic.FileAttributes & ~FILE_ATTRIBUTE_NORMAL;
  attributes = (mode & 0222) == 0 ? attributes | FILE_ATTRIBUTE_READONLY
                                  : attributes & ~FILE_ATTRIBUTE_READONLY;
  if (attributes == (basic.FileAttributes & ~FILE_ATTRIBUTE_NORMAL))
    return 0;
  basic.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != 0
             ? 0
             : failWithSystemError();
}

// ReplaceFileW gives the new file the old one's owner and access rights;
// a file written in place keeps its own.
int fsKeepOwner(int, unsigned, unsigned) { return 0; }

int fsClose(int fd) { return _close(fd) == 0 ? 0 : failWith(EIO); }

int fsOpenLock(const char* path, unsigned, bool& created) {
  constexpr DWORD access = GENERIC_READ | GENERIC_WRITE;
  int fd = openRefusingLinks(path, access, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
  created = fd >= 0;
  if (fd < 0 && errno == EEXIST)
    fd = openRefusingLinks(path, access, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  return fd;
}

int fsTryLock(int fd) {
  OVERLAPPED at{};
  if (LockFileEx(handleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) !=
      0)
    return 0;
  DWORD error = GetLastError();
  errno = lockBusy(error) ? EWOULDBLOCK : errnoOf(error);
  return -1;
}

long fsReadLink(const char* path, char* buffer, std::size_t size) {
  HANDLE handle = openHandle(path, FILE_READ_ATTRIBUTES, shareAll, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE)
    return -1;
  alignas(8) static char data[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
  DWORD got = 0;
  BOOL read = DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, data, sizeof data, &got,
                              nullptr);
  DWORD error = GetLastError();
  CloseHandle(handle);
  if (read == 0)
    return failWith(error == ERROR_NOT_A_REPARSE_POINT ? EINVAL : errnoOf(error));
  if (!linkText(data, got, buffer, size))
    return -1;
  return static_cast<long>(std::strlen(buffer));
}

int fsInspect(const char* path, FileInfo& info) { return inspectPath(path, info, false); }

int fsInspectName(const char* path, FileInfo& info) { return inspectPath(path, info, true); }

// Reads here always copy: a mapped file could not be cut short while it is
// read, and a log that the BBS's host rotates must stay free to be.
std::size_t fsMapUnit() { return 0; }

std::size_t fsMapPiece() { return 0; }

const char* fsMapRead(int, unsigned long long, std::size_t, std::size_t) {
  errno = ENOSYS;
  return nullptr;
}

void fsUnmapRead(const char*, std::size_t, std::size_t) {}
