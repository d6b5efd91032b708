#include <windows.h>

#include <cstring>

#include "platform/file_peek.h"
#include "platform/wide_text_windows.h"

bool currentDirectory(char (&out)[pathBufferSize]) {
  wchar_t wide[widePathSize];
  DWORD n = GetCurrentDirectoryW(widePathSize, wide);
  if (n > 0 && n < widePathSize && narrowPath(wide, out, sizeof out))
    return true;
  out[0] = '\0';
  return false;
}

// Windows' file systems find a name in any case, so a file that is missing
// is not there under another case either.
bool findOtherCase(const char*, char (&found)[pathBufferSize]) {
  found[0] = '\0';
  return false;
}

bool fileHolds(const char* path, const char* text, std::size_t limit) {
  wchar_t wide[widePathSize];
  if (!widePath(path, wide))
    return false;
  HANDLE file = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  char buffer[16 * 1024];
  if (limit >= sizeof buffer)
    limit = sizeof buffer - 1;
  std::size_t length = 0;
  while (length < limit) {
    DWORD n = 0;
    if (ReadFile(file, buffer + length, static_cast<DWORD>(limit - length), &n, nullptr) == 0 ||
        n == 0)
      break;
    length += n;
  }
  CloseHandle(file);
  // The text may follow a byte 0 of a damaged file; search the bytes, not a
  // string.
  std::size_t n = std::strlen(text);
  for (std::size_t i = 0; i + n <= length; ++i)
    if (std::memcmp(buffer + i, text, n) == 0)
      return true;
  return false;
}
