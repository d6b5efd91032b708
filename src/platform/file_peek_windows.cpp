#include <windows.h>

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
