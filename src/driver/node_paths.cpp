/*
 * Builds the paths that a run opens from the configuration's directories and names, and tells from
 * the last name of a path whether it is a node's history or lock file. Building and recognising
 * share the same prefix and extension constants, so a changed constant changes both together.
 * Recognition moves one cursor along the name, piece by piece, and asks that nothing be left at
 * the end.
 */
#include "driver/node_paths.h"

#include <cstdio>

bool chooseConfigPath(const char* argument, char (&path)[pathBufferSize]) {
  if (argument == nullptr || argument[0] == '\0')
    argument = "KELBRO.CFG";
  return nativePath("", argument, path);
}

namespace {

// The history's name around its node number, and the lock's after it.
constexpr char historyPrefix[] = "TOPDAY";
constexpr char historyExtension[] = ".KEL";
constexpr char lockExtension[] = ".lock";

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `name` begins with `text`, letters in either case; the end of the
// match goes to `rest`.
bool startsWith(const char* name, const char* text, const char*& rest) {
  // A name shorter than `text` fails at its own terminator, so nothing past its end is read.
  for (; *text != '\0'; ++name, ++text)
    if (upper(*name) != upper(*text))
      return false;
  // Set only on a full match; `name` is a copy, so a caller may pass the same pointer as `name`
  // and `rest`.
  rest = name;
  return true;
}

const char* lastName(const char* path) {
  const char* separator = lastSeparator(path);
  if (separator != nullptr)
    return separator + 1;
  // "C:TOPDAY01.KEL", a name in a drive's current folder.
  if (drivePathsAreNative && path[0] != '\0' && path[1] == ':')
    return path + 2;
  return path;
}

}  // namespace

void topDaysFileName(std::int16_t nodeNumber, char (&name)[historyNameSize]) {
  // Node 7 gives "07" and 123 stays "123". The longest name, "TOPDAY-32768.KEL", has 16
  // characters, 21 with the lock's extension.
  std::snprintf(name, sizeof name, "%s%02d%s", historyPrefix, nodeNumber, historyExtension);
}

NodeFileName nodeFileNameOf(const char* path) {
  const char* rest = nullptr;
  if (!startsWith(lastName(path), historyPrefix, rest))
    return NodeFileName::other;
  // A negative node prints its sign, as in "TOPDAY-3.KEL"; the digit test below still turns
  // "TOPDAY-.KEL" away.
  if (*rest == '-')
    ++rest;
  const char* digits = rest;
  while (*rest >= '0' && *rest <= '9')
    ++rest;
  if (rest == digits || !startsWith(rest, historyExtension, rest))
    return NodeFileName::other;
  if (*rest == '\0')
    return NodeFileName::history;
  if (startsWith(rest, lockExtension, rest) && *rest == '\0')
    return NodeFileName::historyLock;
  return NodeFileName::other;
}

void buildNodePaths(const Configuration& config, NodePaths& paths) {
  (void)nativePath(config.logDir, config.logFileName, paths.log);
  (void)nativePath(config.outputDir, config.dailyScreenName, paths.dailyScreen);
  (void)nativePath(config.outputDir, config.topDaysScreenName, paths.topDaysScreen);
  topDaysFileName(config.nodeNumber, paths.history);
  std::snprintf(paths.historyLock, sizeof paths.historyLock, "%s%s", paths.history, lockExtension);
}
