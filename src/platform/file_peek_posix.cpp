/*
 * Answers both questions with direct POSIX calls and reports failure as plain false, without a
 * reason.
 */
#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/file_peek.h"

bool currentDirectory(char (&out)[pathBufferSize]) {
  if (getcwd(out, sizeof out) != nullptr)
    return true;
  out[0] = '\0';
  return false;
}

bool findOtherCase(const char* path, char (&found)[pathBufferSize]) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash == nullptr ? path : slash + 1;
  char directory[pathBufferSize];
  if (slash == nullptr) {
    std::snprintf(directory, sizeof directory, ".");
  } else {
    // For "/name" the slash itself is the directory, so one byte is kept instead of none.
    std::size_t length = slash == path ? 1 : static_cast<std::size_t>(slash - path);
    if (length >= sizeof directory)
      return false;
    std::memcpy(directory, path, length);
    directory[length] = '\0';
  }
  DIR* dir = opendir(directory);
  if (dir == nullptr)
    return false;
  bool seen = false;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name) == 0 && std::strcmp(entry->d_name, name) != 0) {
      // The prefix includes the slash: "data/a.txt" keeps 5 bytes, so an entry "A.TXT" gives
      // "data/A.TXT".
      std::size_t keep = static_cast<std::size_t>(name - path);
      int n =
          std::snprintf(found, sizeof found, "%.*s%s", static_cast<int>(keep), path, entry->d_name);
      // A path cut short counts as not found, and the search still ends at this first match.
      seen = n > 0 && static_cast<std::size_t>(n) < sizeof found;
      break;
    }
  }
  closedir(dir);
  return seen;
}
