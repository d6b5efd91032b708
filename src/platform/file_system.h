// The program's only door to the file system.  Every call that can fail
// returns -1 (with errno set) on failure.  Tests may link another
// implementation of this header that fails chosen calls on purpose.
#pragma once

#include <cstddef>

// What stands at a name.
enum class FileKind { regular, directory, link, fifo, socket, device, other };

// Which file a name or a descriptor is: two are the same file when both
// numbers agree.
struct FileIdentity {
  unsigned long long device;
  unsigned long long inode;
};

struct FileInfo {
  bool exists;
  bool isDirectory;
  // By this process's effective user, as far as the permission bits tell;
  // not told for an open file or a link.
  bool writable;
  FileKind kind;
  unsigned mode;            // permission bits, the special ones included
  unsigned long long size;  // in bytes
  long long modified;       // when it was last written, in seconds since 1970 (UTC)
  FileIdentity identity;
  unsigned owner;  // user and group numbers
  unsigned group;
  // Owned by this process's effective user or by the system's administrator
  // (root): a link that only they could have made may be followed.
  bool ownerTrusted;
  // Owned by this process's effective user itself.
  bool ownerIsSelf;
  // How many names the file has: more than one when someone made a hard
  // link to it.
  unsigned long long linkCount;
};

inline bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode;
}

// Whether a name that is a symbolic link is followed to the file it names.
// Every call here walks the folders of a path one by one, and follows a
// link on the way, or at the last name with Links::follow, only when it is
// owned by this process's effective user or by root (FileInfo's
// ownerTrusted): a link that anyone else made could lead a root run to any
// file of the system.  Such a link fails the call with one of these two
// numbers as errno; fileErrorText tells them in words.
enum class Links { follow, refuse };

// A folder on the path is a link that another user owns.
constexpr int untrustedFolderLinkError = 0x4b4c0001;
// The last name is a link, to be followed, that another user owns.
constexpr int untrustedLinkError = 0x4b4c0002;

// Opens an existing file for reading without waiting: a FIFO or a device
// opens at once, so that fsInspectOpen can tell it apart before anything is
// read from it.  With Links::refuse a link at `path` fails with ELOOP.
int fsOpenRead(const char* path, Links links = Links::follow);
// Reads up to `size` bytes; 0 at the end of the file.
long fsRead(int fd, void* buffer, std::size_t size);
// Reads up to `size` bytes from the file offset `offset` of a regular file
// without moving the position that fsRead reads from; 0 at or past the end.
long fsReadAt(int fd, void* buffer, std::size_t size, unsigned long long offset);
// Fills `info` for an open file.
int fsInspectOpen(int fd, FileInfo& info);

// Reading a large file through a mapping of it costs no copy of its bytes.
// The unit of the offsets fsMapRead takes: the system's page size, or 0
// where files are never mapped.
std::size_t fsMapUnit();
// The size of the pieces in which the system keeps a cached file, a
// multiple of fsMapUnit(), or 0 where files are never mapped: a mapping
// from a multiple of it, as long as a whole number of them, can be made
// of large pages, and costs less to make and to read through than one of
// small pages.
std::size_t fsMapPiece();
// Maps `length` bytes of the open regular file `fd` from file offset
// `offset` (a multiple of fsMapUnit()) for reading, followed by at least
// `slack` more bytes that may be read and hold bytes 0.  Returns the first
// byte, or null with errno set (ENOSYS where files are never mapped).  A
// mapped byte past the file's end, once the file is cut short, must not be
// touched unwatched: see mapped_windows.h.
const char* fsMapRead(int fd, unsigned long long offset, std::size_t length, std::size_t slack);
// Lets a mapping of fsMapRead go, with the same `length` and `slack`.
void fsUnmapRead(const char* data, std::size_t length, std::size_t slack);

// Opens the folder at `path` (a trusted link at its last name followed) and
// holds it, so that the calls below work in that one folder whatever is
// done to the names on its path meanwhile.
int fsOpenFolder(const char* path);
// Lets a folder of fsOpenFolder go; nothing is lost if that fails.
void fsCloseFolder(int folder);

// The calls below take a plain name (no path) in a folder of fsOpenFolder.
// Creates a new file for writing; fails if anything, a link included, is at
// `name`.  `mode` is filtered by the umask as usual.
int fsCreateNewIn(int folder, const char* name, unsigned mode);
// Creates a file without a name in `folder`, for writing and reading, that
// no one can open by name until fsNameUnnamedIn gives it one: a run killed
// before then leaves nothing behind.  Fails with EOPNOTSUPP where the file system has
// no such files.
int fsCreateUnnamedIn(int folder, unsigned mode);
// Gives the file of fsCreateUnnamedIn the name `name`; fails with EEXIST if
// anything is there.
int fsNameUnnamedIn(int fd, int folder, const char* name);
// Opens an existing file for writing in place, neither creating nor
// truncating it, without waiting and without following a link.
int fsOpenWriteIn(int folder, const char* name);
// As fsInspectName, for `name` in `folder`.
int fsInspectNameIn(int folder, const char* name, FileInfo& info);
int fsRenameIn(int folder, const char* from, const char* to);
int fsRemoveIn(int folder, const char* name);
// Flushes the folder's entries (a renamed file's) to disk.
int fsSyncFolder(int folder);

// Cuts an open file to zero length.
int fsTruncate(int fd);
// Moves the position that fsRead reads from back to the file's start.
int fsRewind(int fd);
// Writes all `size` bytes or fails.
int fsWriteAll(int fd, const void* data, std::size_t size);
int fsSync(int fd);
int fsSetMode(int fd, unsigned mode);
// Gives the open file the owner and the group of an older file, as far as
// this process may: the owner only as root, the group as root or as one of
// its members.  0 when done and when the process may not (nothing else
// could be done then).
int fsKeepOwner(int fd, unsigned owner, unsigned group);
int fsClose(int fd);

// Opens the lock file at `path` for fsTryLock, never through a link and
// without waiting: a new one made with `mode` (filtered by the umask) when
// nothing is there, `created` then true; else the file that is there, which
// the caller must look at before trusting it.
int fsOpenLock(const char* path, unsigned mode, bool& created);
// Takes the lock of an open lock file for this run alone, without waiting:
// -1 with EWOULDBLOCK while another run holds it.  Closing the descriptor,
// or the end of the process however it comes, lets it go.
int fsTryLock(int fd);

// Reads the text of the symbolic link at `path` into `buffer`, NUL-terminated;
// returns its length, or -1 with errno EINVAL when `path` is no link and
// ENOENT when there is nothing there.
long fsReadLink(const char* path, char* buffer, std::size_t size);

// Fills `info` for the file that `path` names, following links; returns -1
// only for failures other than the file's absence.
int fsInspect(const char* path, FileInfo& info);
// The same for the name itself: a link is told as a link.
int fsInspectName(const char* path, FileInfo& info);
