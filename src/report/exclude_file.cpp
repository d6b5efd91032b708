/*
 * Reads the names through a fixed buffer, joining the parts of a long line before takeName trims
 * it. Names found before a failure stay in `names`, so the exit code must be checked first.
 */
#include "report/exclude_file.h"

#include "driver/diagnostics.h"
#include "driver/exit_codes.h"
#include "platform/dos_text_reader.h"
#include "platform/input_file.h"

namespace {

// The line still carries its "\n", which is trimmed with the blanks; "  John Smith \n" gives "John
// Smith".
void takeName(const std::string& line, std::vector<std::string>& names) {
  std::size_t first = line.find_first_not_of(" \t\n");
  std::size_t last = line.find_last_not_of(" \t\n");
  if (first != std::string::npos)
    names.push_back(line.substr(first, last - first + 1));
}

void reportLongLine(Console& console, const std::string& path, int number) {
  std::string text = std::string(console.programName) + ": " + path +
                     ": cannot read the exclude file: line " + std::to_string(number) +
                     " is longer than " + std::to_string(excludeLineLimit) +
                     " bytes, which no caller's name is\n";
  consoleWriteError(console, text.c_str());
}

}  // namespace

int readExcludeFile(const std::string& path, Console& console, std::vector<std::string>& names) {
  FileInfo info;
  FileError error{};
  int fd = openSmallInput(path.c_str(), Links::follow, info, error);
  if (fd < 0) {
    reportFileError(console, path.c_str(), FileRole::excludeFile, error);
    return exitCode::cannotOpenInput;
  }
  char buffer[64 * 1024];
  DosTextReader reader(fd, buffer, sizeof buffer);
  std::string line;
  int number = 1;
  bool tooLong = false;
  for (;;) {
    char part[dosLineSize];
    DosRead read = reader.readLine(part);
    line.append(part, read.length);
    bool ends = read.length > 0 && part[read.length - 1] == '\n';
    // Checked after each part, so an endless line is not gathered whole. The line end is not
    // counted: 1024 bytes and "\n" pass.
    if (line.size() - (ends ? 1 : 0) > excludeLineLimit) {
      tooLong = true;
      break;
    }
    // A last line without a line end counts too.
    if (ends || read.metEnd) {
      takeName(line, names);
      line.clear();
      ++number;
    }
    if (read.metEnd)
      break;
  }
  // Taken before fsClose, which may change the system's last error; used only when the reader
  // failed.
  error = fileErrorNow("read");
  bool failed = reader.failed();
  fsClose(fd);
  if (tooLong) {
    reportLongLine(console, path, number);
    return exitCode::cannotOpenInput;
  }
  if (failed) {
    reportFileError(console, path.c_str(), FileRole::excludeFile, error);
    return exitCode::cannotOpenInput;
  }
  return exitCode::done;
}
