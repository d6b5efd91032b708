#include "report/whole_file.h"

#include "platform/input_file.h"

bool readWholeFile(const std::string& path, std::string& text, FileInfo& info, FileError& error) {
  text.clear();
  int fd = openSmallInput(path.c_str(), Links::follow, info, error);
  if (fd < 0)
    return false;
  // What the file holds beyond the size it was opened with came later, and
  // is not waited for.
  text.resize(static_cast<std::size_t>(info.size));
  std::size_t got = 0;
  while (got < text.size()) {
    long n = fsRead(fd, text.data() + got, text.size() - got);
    if (n < 0) {
      error = fileErrorNow("read");
      break;
    }
    if (n == 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  fsClose(fd);
  return error.action == nullptr;
}
