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

struct Rule {
  fault::Operation operation;
  std::string prefix;
  int error;
};

struct State {
  long count = 0;
  long failAt = 0;
  bool hit = false;
  std::vector<fault::Call> calls;
  std::map<int, std::string> openPaths;
  std::vector<std::string> deniedWrites;
  std::vector<Rule> rules;
};

State& state() {
  static State s;
  return s;
}

int plausibleError(fault::Operation operation) {
  switch (operation) {
    case fault::Operation::openRead:
    case fault::Operation::readLink:
    case fault::Operation::inspect:
      return EACCES;
    case fault::Operation::createNew:
    case fault::Operation::writeAll:
      return ENOSPC;
    case fault::Operation::setMode:
      return EPERM;
    case fault::Operation::read:
    case fault::Operation::sync:
    case fault::Operation::close:
    case fault::Operation::rename:
    case fault::Operation::remove:
    case fault::Operation::syncDirectory:
      return EIO;
  }
  return EIO;
}

std::string pathOf(int fd) {
  auto it = state().openPaths.find(fd);
  return it == state().openPaths.end() ? std::string("?") : it->second;
}

// Counts and records the call; true, with errno set, when it must fail.
bool mustFail(fault::Operation operation, const std::string& path) {
  State& s = state();
  ++s.count;
  s.calls.push_back({operation, path});
  if (s.count == s.failAt) {
    s.hit = true;
    errno = plausibleError(operation);
    return true;
  }
  for (const Rule& rule : s.rules) {
    if (rule.operation == operation && path.compare(0, rule.prefix.size(), rule.prefix) == 0) {
      errno = rule.error;
      return true;
    }
  }
  return false;
}

int remember(int fd, const char* path) {
  if (fd >= 0)
    state().openPaths[fd] = path;
  return fd;
}

}  // namespace

namespace fault {

const char* operationName(Operation operation) {
  switch (operation) {
    case Operation::openRead:
      return "fsOpenRead";
    case Operation::read:
      return "fsRead";
    case Operation::createNew:
      return "fsCreateNew";
    case Operation::writeAll:
      return "fsWriteAll";
    case Operation::sync:
      return "fsSync";
    case Operation::setMode:
      return "fsSetMode";
    case Operation::close:
      return "fsClose";
    case Operation::rename:
      return "fsRename";
    case Operation::remove:
      return "fsRemove";
    case Operation::syncDirectory:
      return "fsSyncDirectory";
    case Operation::readLink:
      return "fsReadLink";
    case Operation::inspect:
      return "fsInspect";
  }
  return "?";
}

void reset() { state() = State{}; }

void failCall(long k) { state().failAt = k; }

long callCount() { return state().count; }

bool faultHit() { return state().hit; }

const std::vector<Call>& calls() { return state().calls; }

int openDescriptors() { return static_cast<int>(state().openPaths.size()); }

void denyWrite(const std::string& path) { state().deniedWrites.push_back(path); }

void failOn(Operation operation, const std::string& prefix, int error) {
  state().rules.push_back({operation, prefix, error});
}

}  // namespace fault

using fault::Operation;

int fsOpenRead(const char* path) {
  if (mustFail(Operation::openRead, path))
    return -1;
  return remember(realFsOpenRead(path), path);
}

long fsRead(int fd, void* buffer, std::size_t size) {
  if (mustFail(Operation::read, pathOf(fd)))
    return -1;
  return realFsRead(fd, buffer, size);
}

int fsCreateNew(const char* path, unsigned mode) {
  if (mustFail(Operation::createNew, path))
    return -1;
  return remember(realFsCreateNew(path, mode), path);
}

int fsWriteAll(int fd, const void* data, std::size_t size) {
  if (mustFail(Operation::writeAll, pathOf(fd))) {
    // A disk that fills up takes part of the data first.
    int error = errno;
    (void)realFsWriteAll(fd, data, size / 2);
    errno = error;
    return -1;
  }
  return realFsWriteAll(fd, data, size);
}

int fsSync(int fd) {
  if (mustFail(Operation::sync, pathOf(fd)))
    return -1;
  return realFsSync(fd);
}

int fsSetMode(int fd, unsigned mode) {
  if (mustFail(Operation::setMode, pathOf(fd)))
    return -1;
  return realFsSetMode(fd, mode);
}

int fsClose(int fd) {
  bool fail = mustFail(Operation::close, pathOf(fd));
  int error = errno;
  state().openPaths.erase(fd);
  // Even a close that reports an error releases the descriptor.
  int result = realFsClose(fd);
  if (fail) {
    errno = error;
    return -1;
  }
  return result;
}

int fsRename(const char* from, const char* to) {
  if (mustFail(Operation::rename, to))
    return -1;
  return realFsRename(from, to);
}

int fsRemove(const char* path) {
  if (mustFail(Operation::remove, path))
    return -1;
  return realFsRemove(path);
}

int fsSyncDirectory(const char* directory) {
  if (mustFail(Operation::syncDirectory, directory))
    return -1;
  return realFsSyncDirectory(directory);
}

long fsReadLink(const char* path, char* buffer, std::size_t size) {
  if (mustFail(Operation::readLink, path))
    return -1;
  return realFsReadLink(path, buffer, size);
}

int fsInspect(const char* path, FileInfo& info) {
  if (mustFail(Operation::inspect, path)) {
    info = FileInfo{};
    return -1;
  }
  int result = realFsInspect(path, info);
  for (const std::string& denied : state().deniedWrites)
    if (result == 0 && info.exists && denied == path)
      info.writable = false;
  return result;
}
