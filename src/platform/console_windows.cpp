#include <io.h>
#include <windows.h>

#include "platform/console.h"

namespace {

// The stream's own handle, which is written to directly: the C library's
// writes would turn each line feed into CR LF, and the console lines are
// the same bytes on every system.
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool isConsole(int fd) {
  DWORD mode;
  return GetConsoleMode(handleOf(fd), &mode) != 0;
}

}  // namespace

void writeToStream(int fd, const char* data, std::size_t size) {
  HANDLE handle = handleOf(fd);
  while (size > 0) {
    DWORD chunk = size > 65536 ? 65536 : static_cast<DWORD>(size);
    DWORD written = 0;
    // A closed pipe or any other failure: nowhere left to report it.
    if (WriteFile(handle, data, chunk, &written, nullptr) == 0 || written == 0)
      return;
    data += written;
    size -= written;
  }
}

Console standardOutputConsole(const char* programName) {
  Console console{};
  console.fd = 1;
  console.errorFd = 2;
  console.programName = programName;
  return console;
}

// The C library takes the NUL device for a terminal too; only a console is.
bool isTerminal(int fd) { return isConsole(fd); }

// A write to a pipe whose reader has gone fails there, and ends nothing.
void ignoreClosedConsole() {}

bool isJournalStream(int) { return false; }

bool terminalTakesUtf8(int fd) { return isConsole(fd) && GetConsoleOutputCP() == CP_UTF8; }
