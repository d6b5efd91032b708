#include "platform/paths.h"

#include <cstring>

bool nativePath(const char* directory, const char* name, char (&out)[pathBufferSize]) {
  std::size_t dirLength = std::strlen(directory);
  std::size_t nameLength = std::strlen(name);
  if (dirLength + nameLength >= pathBufferSize) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, directory, dirLength);
  std::memcpy(out + dirLength, name, nameLength + 1);
  for (char* p = out; *p != '\0'; ++p)
    if (*p == '\\')
      *p = '/';
  return true;
}

void directoryOfPath(const char* path, char (&directory)[pathBufferSize]) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    std::memcpy(directory, ".", 2);
    return;
  }
  std::size_t length = static_cast<std::size_t>(slash - path);
  if (length == 0)
    length = 1;  // the root directory keeps its slash
  std::memcpy(directory, path, length);
  directory[length] = '\0';
}
