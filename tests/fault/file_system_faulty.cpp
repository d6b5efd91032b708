// A file layer for tests: every call is counted and recorded, and a chosen
// one fails the way a full disk, a failing drive or a missing permission
// would make it fail.  Calls that are let through go to the real layer.
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "fault_injection.h"
#include "platform/file_system.h"
#include "real_file_system.h"

namespace {

// A standing failure. It leaves State::hit alone, so a sweep can tell it from the planned k-th
// one.
struct Rule {
  fault::Operation operation;
  std::string prefix;
  int error;
};

// Runs after a matching call that was passed to the real layer, not after an injected failure.
struct Hook {
  fault::Operation operation;
  std::string prefix;
  std::function<void()> action;
};

// Everything a test can set or read back is held here, so that a reset is one assignment.
// openPaths serves twice: it gives calls on a descriptor their path, and its size is the number of
// descriptors still open.
struct State {
  long count = 0;
  long failAt = 0;
  bool hit = false;
  std::vector<fault::Call> calls;
  std::map<int, std::string> openPaths;
  std::vector<std::string> deniedWrites;
  std::vector<Rule> rules;
  std::vector<Hook> hooks;
};

// Built on first use, so it is ready even for a file call made while other globals are being
// initialized.
State& state() {
  static State s;
  return s;
}

// There is no default label, so a compiler that warns about unhandled enumerators can point out a
// new Operation missing here. The last return covers values outside the enumeration.
int plausibleError(fault::Operation operation) {
  switch (operation) {
    case fault::Operation::openRead:
    case fault::Operation::openWrite:
    case fault::Operation::openLock:
    case fault::Operation::openFolder:
    case fault::Operation::readLink:
    case fault::Operation::inspect:
    case fault::Operation::inspectName:
      return EACCES;
    case fault::Operation::read:
    case fault::Operation::readAt:
    case fault::Operation::inspectOpen:
    case fault::Operation::truncate:
    case fault::Operation::sync:
    case fault::Operation::keepOwner:
    case fault::Operation::close:
    case fault::Operation::rename:
    case fault::Operation::remove:
    case fault::Operation::syncDirectory:
      return EIO;
    case fault::Operation::createNew:
    case fault::Operation::createUnnamed:
    case fault::Operation::nameUnnamed:
    case fault::Operation::writeAll:
      return ENOSPC;
    case fault::Operation::setMode:
      return EPERM;
    // ENOLCK says that no lock can be had at all, which differs from the error for a lock that
    // another process holds.
    case fault::Operation::tryLock:
      return ENOLCK;
  }
  return EIO;
}

// A descriptor that was not opened through this layer, or was opened before the last reset, gets
// "?".
std::string pathOf(int fd) {
  auto it = state().openPaths.find(fd);
  return it == state().openPaths.end() ? std::string("?") : it->second;
}

// compare() cuts the count to the path's length, so "top" against the prefix "topdays" is simply
// unequal. An empty prefix matches every path.
bool startsWith(const std::string& path, const std::string& prefix) {
  return path.compare(0, prefix.size(), prefix) == 0;
}

// Counts and records the call; true, with errno set, when it must fail.
bool mustFail(fault::Operation operation, const std::string& path) {
  State& s = state();
  // Counted and recorded before any decision, so failing calls are listed too and call k sits at
  // calls[k - 1]. As the first call has number 1, a failAt of 0 never matches.
  ++s.count;
  s.calls.push_back({operation, path});
  // The planned failure comes before the rules: if both fit one call, errno is the plausible error
  // and not the rule's.
  if (s.count == s.failAt) {
    s.hit = true;
    errno = plausibleError(operation);
    return true;
  }
  // Rules are tried in the order they were added, and the first match sets errno.
  for (const Rule& rule : s.rules) {
    if (rule.operation == operation && startsWith(path, rule.prefix)) {
      errno = rule.error;
      return true;
    }
  }
  return false;
}

// Runs the hooks for a call that went through, keeping its errno.
template <typename T>
T after(fault::Operation operation, const std::string& path, T result) {
  // The real call has already run as the argument for `result`, so errno may be its error, which
  // an action could overwrite. The result is not looked at: hooks also run when the real call
  // itself failed. An action must not add hooks or reset the layer, because the loop walks the
  // live list.
  int error = errno;
  for (const Hook& hook : state().hooks)
    if (hook.operation == operation && startsWith(path, hook.prefix))
      hook.action();
  errno = error;
  return result;
}

// Hands the descriptor back so that it can wrap an open call. A failed open is not entered, and a
// number the system reuses takes its new path.
int remember(int fd, const std::string& path) {
  if (fd >= 0)
    state().openPaths[fd] = path;
  return fd;
}

// The path of `name` in a folder of fsOpenFolder, as the program would
// have written it beside the folder's own path.
std::string pathIn(int folder, const char* name) {
  // A file in "." keeps its bare name, as a relative path would be written. Otherwise "out" and
  // "a.txt" give "out/a.txt", while a folder already ending in a separator gets no second one.
  std::string directory = pathOf(folder);
  if (directory == ".")
    return name;
#if defined(_WIN32)
  const char separator = '\\';
#else
  const char separator = '/';
#endif
  if (!directory.empty() && directory.back() != '/' && directory.back() != separator)
    directory += separator;
  return directory + name;
}

// The path must match exactly, unlike the prefixes of rules and hooks. A missing file is left as
// reported.
void applyDeniedWrites(const std::string& path, FileInfo& info) {
  for (const std::string& denied : state().deniedWrites)
    if (info.exists && denied == path)
      info.writable = false;
}

}  // namespace

namespace fault {

// These are the layer's function names, for test messages. Calls that share an Operation share a
// name: a mapping shows as fsRead, and fsInspectNameIn as fsInspectName.
const char* operationName(Operation operation) {
  switch (operation) {
    case Operation::openRead:
      return "fsOpenRead";
    case Operation::read:
      return "fsRead";
    case Operation::readAt:
      return "fsReadAt";
    case Operation::inspectOpen:
      return "fsInspectOpen";
    case Operation::createNew:
      return "fsCreateNewIn";
    case Operation::createUnnamed:
      return "fsCreateUnnamedIn";
    case Operation::nameUnnamed:
      return "fsNameUnnamedIn";
    case Operation::openWrite:
      return "fsOpenWriteIn";
    case Operation::truncate:
      return "fsTruncate";
    case Operation::writeAll:
      return "fsWriteAll";
    case Operation::sync:
      return "fsSync";
    case Operation::setMode:
      return "fsSetMode";
    case Operation::keepOwner:
      return "fsKeepOwner";
    case Operation::close:
      return "fsClose";
    case Operation::rename:
      return "fsRenameIn";
    case Operation::remove:
      return "fsRemoveIn";
    case Operation::syncDirectory:
      return "fsSyncFolder";
    case Operation::openLock:
      return "fsOpenLock";
    case Operation::openFolder:
      return "fsOpenFolder";
    case Operation::tryLock:
      return "fsTryLock";
    case Operation::readLink:
      return "fsReadLink";
    case Operation::inspect:
      return "fsInspect";
    case Operation::inspectName:
      return "fsInspectName";
  }
  return "?";
}

// Descriptors still open are forgotten as well, so they no longer count as open; closing one later
// is harmless to the count, since erasing an absent key does nothing.
void reset() { state() = State{}; }

// k is compared with the count since the last reset, so call this right after one: once five calls
// are counted, failCall(3) can no longer hit.
void failCall(long k) { state().failAt = k; }

long callCount() { return state().count; }

bool faultHit() { return state().hit; }

// Refers to the live list, which grows with further calls and is emptied by a reset; copy it to
// keep it.
const std::vector<Call>& calls() { return state().calls; }

// Folders and lock files count too, as they are entered by the same remember().
int openDescriptors() { return static_cast<int>(state().openPaths.size()); }

void denyWrite(const std::string& path) { state().deniedWrites.push_back(path); }

void failOn(Operation operation, const std::string& prefix, int error) {
  state().rules.push_back({operation, prefix, error});
}

void afterCall(Operation operation, const std::string& prefix, std::function<void()> action) {
  state().hooks.push_back({operation, prefix, std::move(action)});
}

}  // namespace fault

using fault::Operation;

// An injected failure returns before the real open, so no descriptor exists to be remembered.
// Otherwise the real call runs first, then remember(), then the hooks.
int fsOpenRead(const char* path, Links links) {
  if (mustFail(Operation::openRead, path))
    return -1;
  return after(Operation::openRead, path, remember(realFsOpenRead(path, links), path));
}

long fsRead(int fd, void* buffer, std::size_t size) {
  std::string path = pathOf(fd);
  if (mustFail(Operation::read, path))
    return -1;
  return after(Operation::read, path, realFsRead(fd, buffer, size));
}

long fsReadAt(int fd, void* buffer, std::size_t size, unsigned long long offset) {
  std::string path = pathOf(fd);
  if (mustFail(Operation::readAt, path))
    return -1;
  return after(Operation::readAt, path, realFsReadAt(fd, buffer, size, offset));
}

// Not counted, so it takes no number in a sweep and cannot be made to fail; the same holds for
// fsUnmapRead, fsRewind and fsCloseFolder.
std::size_t fsMapUnit() { return realFsMapUnit(); }

// A mapping of a file is a read of it: it fails as a read would, and what
// follows a read follows it.
const char* fsMapRead(int fd, unsigned long long offset, std::size_t length, std::size_t slack) {
  std::string path = pathOf(fd);
  // Failure is a null pointer here, not -1, with errno set by mustFail() as usual.
  if (mustFail(Operation::read, path))
    return nullptr;
  return after(Operation::read, path, realFsMapRead(fd, offset, length, slack));
}

void fsUnmapRead(const char* data, std::size_t length, std::size_t slack) {
  realFsUnmapRead(data, length, slack);
}

int fsInspectOpen(int fd, FileInfo& info) {
  std::string path = pathOf(fd);
  if (mustFail(Operation::inspectOpen, path)) {
    // Cleared so that a caller cannot take values left from an earlier look for the result of this
    // one.
    info = FileInfo{};
    return -1;
  }
  return after(Operation::inspectOpen, path, realFsInspectOpen(fd, info));
}

int fsOpenFolder(const char* path) {
  if (mustFail(Operation::openFolder, path))
    return -1;
  return after(Operation::openFolder, path, remember(realFsOpenFolder(path), path));
}

// Letting a folder go loses nothing, so it never fails here.
void fsCloseFolder(int folder) {
  state().openPaths.erase(folder);
  realFsCloseFolder(folder);
}

int fsCreateNewIn(int folder, const char* name, unsigned mode) {
  std::string path = pathIn(folder, name);
  if (mustFail(Operation::createNew, path))
    return -1;
  return after(Operation::createNew, path, remember(realFsCreateNewIn(folder, name, mode), path));
}

int fsCreateUnnamedIn(int folder, unsigned mode) {
  // The file has no name yet, so the folder's path stands for it, here and in later calls on the
  // descriptor until fsNameUnnamedIn gives it one.
  std::string path = pathOf(folder);
  if (mustFail(Operation::createUnnamed, path))
    return -1;
  return after(Operation::createUnnamed, path, remember(realFsCreateUnnamedIn(folder, mode), path));
}

int fsNameUnnamedIn(int fd, int folder, const char* name) {
  std::string path = pathIn(folder, name);
  // Rules and hooks match the new name here, while those for createUnnamed match the folder. After
  // a failure the descriptor stays open under its old path.
  if (mustFail(Operation::nameUnnamed, path))
    return -1;
  int result = realFsNameUnnamedIn(fd, folder, name);
  // From now on the file is known by its name.
  if (result == 0)
    state().openPaths[fd] = path;
  return after(Operation::nameUnnamed, path, result);
}

int fsOpenWriteIn(int folder, const char* name) {
  std::string path = pathIn(folder, name);
  if (mustFail(Operation::openWrite, path))
    return -1;
  return after(Operation::openWrite, path, remember(realFsOpenWriteIn(folder, name), path));
}

int fsInspectNameIn(int folder, const char* name, FileInfo& info) {
  std::string path = pathIn(folder, name);
  // Shares its Operation with fsInspectName, so one rule or hook covers looks by full path and by
  // folder and name.
  if (mustFail(Operation::inspectName, path)) {
    info = FileInfo{};
    return -1;
  }
  int result = realFsInspectNameIn(folder, name, info);
  if (result == 0)
    applyDeniedWrites(path, info);
  return after(Operation::inspectName, path, result);
}

int fsRenameIn(int folder, const char* from, const char* to) {
  std::string path = pathIn(folder, to);
  // `from` is not recorded, so a rule cannot select a rename by its source. An injected failure
  // leaves both names as they were.
  if (mustFail(Operation::rename, path))
    return -1;
  return after(Operation::rename, path, realFsRenameIn(folder, from, to));
}

int fsRemoveIn(int folder, const char* name) {
  std::string path = pathIn(folder, name);
  if (mustFail(Operation::remove, path))
    return -1;
  return after(Operation::remove, path, realFsRemoveIn(folder, name));
}

int fsSyncFolder(int folder) {
  std::string path = pathOf(folder);
  if (mustFail(Operation::syncDirectory, path))
    return -1;
  return after(Operation::syncDirectory, path, realFsSyncFolder(folder));
}

int fsTruncate(int fd) {
  std::string path = pathOf(fd);
  if (mustFail(Operation::truncate, path))
    return -1;
  return after(Operation::truncate, path, realFsTruncate(fd));
}

int fsRewind(int fd) { return realFsRewind(fd); }

int fsWriteAll(int fd, const void* data, std::size_t size) {
  std::string path = pathOf(fd);
  // Of 9 bytes, 4 are written before the failure is reported. errno is put aside meanwhile, since
  // the partial write may change it.
  if (mustFail(Operation::writeAll, path)) {
    // A disk that fills up takes part of the data first.
    int error = errno;
    (void)realFsWriteAll(fd, data, size / 2);
    errno = error;
    return -1;
  }
  return after(Operation::writeAll, path, realFsWriteAll(fd, data, size));
}

int fsSync(int fd) {
  std::string path = pathOf(fd);
  if (mustFail(Operation::sync, path))
    return -1;
  return after(Operation::sync, path, realFsSync(fd));
}

int fsSetMode(int fd, unsigned mode) {
  std::string path = pathOf(fd);
  if (mustFail(Operation::setMode, path))
    return -1;
  return after(Operation::setMode, path, realFsSetMode(fd, mode));
}

int fsKeepOwner(int fd, unsigned owner, unsigned group) {
  std::string path = pathOf(fd);
  if (mustFail(Operation::keepOwner, path))
    return -1;
  return after(Operation::keepOwner, path, realFsKeepOwner(fd, owner, group));
}

int fsClose(int fd) {
  std::string path = pathOf(fd);
  bool fail = mustFail(Operation::close, path);
  // Saved now because the real close below may overwrite the injected error.
  int error = errno;
  state().openPaths.erase(fd);
  // Even a close that reports an error releases the descriptor.
  int result = realFsClose(fd);
  // Reported after the release, so an injected failure still lowers openDescriptors() and the
  // caller must not close the number again.
  if (fail) {
    errno = error;
    return -1;
  }
  return after(Operation::close, path, result);
}

int fsOpenLock(const char* path, unsigned mode, bool& created) {
  // Set before the failure check, so a lock that could not be opened is never reported as newly
  // created.
  created = false;
  if (mustFail(Operation::openLock, path))
    return -1;
  return after(Operation::openLock, path, remember(realFsOpenLock(path, mode, created), path));
}

int fsTryLock(int fd) {
  std::string path = pathOf(fd);
  if (mustFail(Operation::tryLock, path))
    return -1;
  return after(Operation::tryLock, path, realFsTryLock(fd));
}

long fsReadLink(const char* path, char* buffer, std::size_t size) {
  if (mustFail(Operation::readLink, path))
    return -1;
  return after(Operation::readLink, path, realFsReadLink(path, buffer, size));
}

int fsInspect(const char* path, FileInfo& info) {
  if (mustFail(Operation::inspect, path)) {
    info = FileInfo{};
    return -1;
  }
  int result = realFsInspect(path, info);
  // A denied write changes a successful look only; after a real failure, `info` stays as the real
  // layer left it.
  if (result == 0)
    applyDeniedWrites(path, info);
  return after(Operation::inspect, path, result);
}

int fsInspectName(const char* path, FileInfo& info) {
  if (mustFail(Operation::inspectName, path)) {
    info = FileInfo{};
    return -1;
  }
  int result = realFsInspectName(path, info);
  if (result == 0)
    applyDeniedWrites(path, info);
  return after(Operation::inspectName, path, result);
}
