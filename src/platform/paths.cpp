/*
 * Joins and splits paths as plain text, without asking the system whether anything exists.
 * Splitting rests on isSeparator and driveLength; these and the join follow the constant
 * drivePathsAreNative, so one body serves both kinds of system.
 */
#include "platform/paths.h"

#include <cstring>

namespace {

bool isSeparator(char c) { return c == '/' || (drivePathsAreNative && c == '\\'); }

// The length of a drive's name at the start of `path` ("C:"), or 0.
std::size_t driveLength(const char* path) {
  if (!drivePathsAreNative)
    return 0;
  char drive = path[0];
  bool letter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
  // path[1] is read only once path[0] has proved to be a letter, so an empty path is not read past
  // its NUL.
  return letter && path[1] == ':' ? 2 : 0;
}

}  // namespace

bool nativePath(const char* directory, const char* name, char (&out)[pathBufferSize]) {
  std::size_t dirLength = std::strlen(directory);
  std::size_t nameLength = std::strlen(name);
  // The >= keeps one place for the NUL: in a buffer of 4096, at most 4095 characters fit.
  if (dirLength + nameLength >= pathBufferSize) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, directory, dirLength);
  std::memcpy(out + dirLength, name, nameLength + 1);
  if (!drivePathsAreNative)
    for (char* p = out; *p != '\0'; ++p)
      if (*p == '\\')
        *p = '/';
  return true;
}

const char* lastSeparator(const char* path) {
  const char* last = nullptr;
  for (const char* p = path; *p != '\0'; ++p)
    if (isSeparator(*p))
      last = p;
  return last;
}

bool isAbsolutePath(const char* path) { return isSeparator(path[driveLength(path)]); }

void directoryOfPath(const char* path, char (&directory)[pathBufferSize]) {
  std::size_t drive = driveLength(path);
  // The search starts after the drive. For "C:\NODE2.LOG" the separator is at index 2, right after
  // the drive, so the length becomes 3 and the result "C:\".
  const char* separator = lastSeparator(path + drive);
  std::size_t length;
  if (separator == nullptr)
    length = drive;  // "C:NAME" is in the drive's current directory, "C:"
  else if (separator == path + drive)
    length = drive + 1;  // a root keeps its separator
  else
    length = static_cast<std::size_t>(separator - path);
  if (length == 0) {
    std::memcpy(directory, ".", 2);
    return;
  }
  std::memcpy(directory, path, length);
  directory[length] = '\0';
}
