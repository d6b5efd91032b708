/*
 * Finds out whether writing an output would destroy a file the run reads, another output, or some
 * node's history or lock file. findOverlap lists the two inputs first and then the outputs, each
 * resolved as its replacement will resolve it, and compares every output with the entries before
 * it. Files that exist are compared by identity, others by resolved path, and screens are judged
 * by name as well. The first overlap found is the one returned.
 */
#include "driver/output_overlap.h"

#include <cstring>

#include "platform/atomic_file.h"

namespace {

// A file of the run as its step will meet it.
struct RunFile {
  FileRole role;
  const char* path;      // as configured
  const char* resolved;  // links followed, or null for an input
  bool exists;
  FileIdentity identity;
};

// Two inputs and three outputs. addOutput does not check the bound, so another file in findOverlap
// needs a larger number here.
constexpr int maxRunFiles = 5;

// Inputs carry no resolved path, so they can match by identity only; an output that does not exist
// yet can match another output only.
bool same(const RunFile& a, const RunFile& b) {
  // No file has inode 0: an input that was not read meets nothing.
  if (a.exists && b.exists)
    return a.identity.inode != 0 && sameFile(a.identity, b.identity);
  // A file not made yet: two outputs of the same name would still meet.
  return a.resolved != nullptr && b.resolved != nullptr && std::strcmp(a.resolved, b.resolved) == 0;
}

// The entry's `resolved` points into `target`, so each output needs a target of its own that
// outlives the comparison.
void addOutput(RunFile (&files)[maxRunFiles], int& count, FileRole role, const char* path,
               TargetLinks links, ReplaceTarget& target) {
  FileError ignored;
  // `count` stays as it was on failure, so the list has no gap and the output is simply not
  // compared.
  if (findReplaceTarget(path, links, target, ignored) != ReplaceStatus::ok)
    return;
  files[count++] = {role, path, target.path, target.info.exists, target.info.identity};
}

}  // namespace

// The configured name is judged first, so a link named as a history is refused wherever it leads;
// the resolved name matters only when the first is harmless.
const char* nodeFileNameReason(const char* path, const char* resolved) {
  NodeFileName name = nodeFileNameOf(path);
  if (name == NodeFileName::other && resolved != nullptr)
    name = nodeFileNameOf(resolved);
  switch (name) {
    case NodeFileName::history:
      return "it is named as a node's history";
    case NodeFileName::historyLock:
      return "it is named as a node's lock file";
    case NodeFileName::other:
      break;
  }
  return nullptr;
}

Overlap findOverlap(const NodePaths& paths, const RunInputs& inputs, bool withDailyScreen) {
  // Shared by all calls, which overwrite it. The returned Overlap points only to `paths` and to
  // fixed texts, so a later call leaves an earlier result intact.
  static ReplaceTarget targets[3];  // large; kept off the stack
  RunFile files[maxRunFiles];
  int count = 0;
  files[count++] = {FileRole::configuration, nullptr, nullptr, true, inputs.configuration};
  files[count++] = {FileRole::log, nullptr, nullptr, true, inputs.log};
  int inputCount = count;
  // The history goes before the screens, so that when a screen meets it the screen is named as the
  // output at fault.
  addOutput(files, count, FileRole::history, paths.history, TargetLinks::refuse, targets[0]);
  if (withDailyScreen)
    addOutput(files, count, FileRole::dailyScreen, paths.dailyScreen, TargetLinks::followTrusted,
              targets[1]);
  addOutput(files, count, FileRole::topDaysScreen, paths.topDaysScreen, TargetLinks::followTrusted,
            targets[2]);
  // Each output against the inputs and the outputs before it; a screen
  // also by its name.
  for (int i = inputCount; i < count; ++i) {
    const RunFile& output = files[i];
    for (int j = 0; j < i; ++j)
      if (same(output, files[j]))
        return {true, output.role, files[j].role, output.path, sameFileReason(files[j].role)};
    // The history is left out of the name test, which its own proper name would fail.
    const char* named = output.role == FileRole::history
                            ? nullptr
                            : nodeFileNameReason(output.path, output.resolved);
    if (named != nullptr)
      return {true, output.role, FileRole::history, output.path, named};
  }
  // With `found` false the two roles are only fillers and mean nothing.
  return {false, FileRole::log, FileRole::log, nullptr, nullptr};
}

const char* sameFileReason(FileRole input) {
  switch (input) {
    case FileRole::configuration:
      return "it is the same file as the configuration";
    case FileRole::log:
      return "it is the same file as the log";
    case FileRole::dailyScreen:
      return "it is the same file as the daily screen";
    case FileRole::topDaysScreen:
      return "it is the same file as the top-days screen";
    case FileRole::history:
      return "it is the same file as the history";
    case FileRole::reportConfiguration:
      return "it is the same file as the report's configuration";
    case FileRole::excludeFile:
      return "it is the same file as the exclude file";
    case FileRole::bulletin:
      return "it is the same file as another bulletin";
    case FileRole::webPage:
      return "it is the same file as the web page";
    case FileRole::metrics:
      return "it is the same file as the metrics file";
  }
  return "it is the same file as another of the node's files";
}
