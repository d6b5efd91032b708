// Windows opens files by names in UTF-16; the program keeps its paths as
// the bytes the configuration and the command line give.  A path is taken
// as UTF-8 when it is valid UTF-8 (as Notepad writes a configuration
// today) and otherwise in the system's ANSI code page (as the command line
// and older editors give it); names in plain ASCII are the same either way.
// Inline, since both the file layer and the looks of file_peek.h use it,
// and tests link another file layer.
#pragma once

#include <windows.h>

#include <cerrno>
#include <cstddef>

#include "platform/paths.h"

// Room for any path, in UTF-16 units, with its terminating NUL and the
// prefix of a long one.
constexpr std::size_t widePathSize = pathBufferSize + 8;

// Paths this long or longer go to the system in the long form.
constexpr std::size_t longPathFrom = MAX_PATH - 12;

// False (errno ENAMETOOLONG or EILSEQ) when `path` does not fit or cannot
// be read in either way.  A path longer than the old limit of 260 is given
// whole, as "\\?\" and the full path, which the calls take without
// limit.
inline bool widePath(const char* path, wchar_t (&out)[widePathSize]) {
  int size = static_cast<int>(widePathSize);
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, out, size);
  if (n == 0 && GetLastError() == ERROR_NO_UNICODE_TRANSLATION)
    n = MultiByteToWideChar(CP_ACP, 0, path, -1, out, size);
  if (n == 0) {
    errno = GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EILSEQ;
    out[0] = L'\0';
    return false;
  }
  if (static_cast<std::size_t>(n) <= longPathFrom || out[0] == L'\\')
    return true;
  wchar_t full[widePathSize];
  DWORD length = GetFullPathNameW(out, widePathSize - 4, full, nullptr);
  if (length == 0 || length >= widePathSize - 4) {
    errno = ENAMETOOLONG;
    return false;
  }
  out[0] = L'\\';
  out[1] = L'\\';
  out[2] = L'?';
  out[3] = L'\\';
  for (DWORD i = 0; i <= length; ++i)
    out[4 + i] = full[i];
  return true;
}

// A name from the system, as UTF-8; false when it does not fit.
inline bool narrowPath(const wchar_t* path, char* out, std::size_t size) {
  int n = WideCharToMultiByte(CP_UTF8, 0, path, -1, out, static_cast<int>(size), nullptr, nullptr);
  if (n > 0)
    return true;
  if (size > 0)
    out[0] = '\0';
  return false;
}
