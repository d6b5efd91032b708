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
