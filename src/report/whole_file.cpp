/*
 * Reads a file piece by piece into a string until its end, a failed read or the size limit.
 */
#include "report/whole_file.h"

#include <cerrno>

#include "platform/input_file.h"

bool readWholeFile(const std::string& path, std::size_t limit, std::string& text, FileInfo& info,
                   FileError& error) {
  text.clear();
  int fd = openInput(path.c_str(), Links::follow, info, error);
  if (fd < 0)
    return false;
  char buffer[16 * 1024];
  for (;;) {
    long got = fsRead(fd, buffer, sizeof buffer);
    if (got < 0) {
      error = fileErrorNow("read");
      break;
    }
    if (got == 0)
      break;
    // Tested before appending, so text never grows past limit, while a file of exactly limit bytes
    // still passes.
    if (text.size() + static_cast<std::size_t>(got) > limit) {
      error = FileError{"read", EFBIG};
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  fsClose(fd);
  return error.action == nullptr;
}
