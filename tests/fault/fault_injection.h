// Control of the test-only file layer: which call fails, and which calls a
// run made.  The layer replaces the program's own at link time, so the
// program under test cannot tell it apart from the real one.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fault {

// One per operation of the file layer.
enum class Operation {
  openRead,
  read,
  readAt,
  inspectOpen,
  createNew,
  createUnnamed,
  nameUnnamed,
  openWrite,
  truncate,
  writeAll,
  sync,
  setMode,
  keepOwner,
  close,
  rename,
  remove,
  syncDirectory,
  openLock,
  openFolder,
  tryLock,
  readLink,
  inspect,
  inspectName,
};

const char* operationName(Operation operation);

struct Call {
  Operation operation;
  // The path the call names; for calls on a descriptor, the path it was
  // opened with.  A rename names its target.
  std::string path;
};

// Forgets the counts, the recorded calls and every planned failure.
void reset();

// The k-th call from now on (counting from 1) fails with a plausible errno
// for its kind; 0 fails none.
void failCall(long k);

// Calls made since reset, and whether the planned k-th one has come.
long callCount();
bool faultHit();
const std::vector<Call>& calls();

// Descriptors opened through the layer and not yet closed.
int openDescriptors();

// fsInspect and fsInspectName report `path` as not writable, as its
// permission bits would to anyone but root.
void denyWrite(const std::string& path);

// Every `operation` on a path that begins with `prefix` fails with `error`.
void failOn(Operation operation, const std::string& prefix, int error);

// After every `operation` on a path that begins with `prefix`, `action` runs:
// another process's doing at that moment, as a log rotated during a scan.
void afterCall(Operation operation, const std::string& prefix, std::function<void()> action);

}  // namespace fault
