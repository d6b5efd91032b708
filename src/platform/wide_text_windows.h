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

// Room for any path, in UTF-16 units, with its terminating NUL.
constexpr std::size_t widePathSize = pathBufferSize;

// False (errno ENAMETOOLONG or EILSEQ) when `path` does not fit or cannot
// be read in either way.
inline bool widePath(const char* path, wchar_t (&out)[widePathSize]) {
  int size = static_cast<int>(widePathSize);
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, out, size);
  if (n == 0 && GetLastError() == ERROR_NO_UNICODE_TRANSLATION)
    n = MultiByteToWideChar(CP_ACP, 0, path, -1, out, size);
  if (n > 0)
    return true;
  errno = GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EILSEQ;
  out[0] = L'\0';
  return false;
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
