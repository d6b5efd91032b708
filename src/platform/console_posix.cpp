#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/console.h"

void writeToStream(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR)
      continue;
    // A closed pipe (EPIPE) or any other failure: nowhere left to report it.
    if (n <= 0)
      return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

Console standardOutputConsole(const char* programName) {
  Console console{};
  console.fd = STDOUT_FILENO;
  console.errorFd = STDERR_FILENO;
  console.programName = programName;
  return console;
}

bool isTerminal(int fd) { return isatty(fd) != 0; }

namespace {

// The null device opened for reading only: a write to the stream fails
// (EBADF) as it did while the stream was closed, so a report that had
// nowhere to go is still told as unwritten.  open() gives the lowest free
// number, which is the stream's when the streams are taken in order.
void holdClosedStream(int fd) {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
    return;
  int held = open("/dev/null", O_RDONLY);
  if (held >= 0 && held != fd) {
    dup2(held, fd);
    close(held);
  }
}

}  // namespace

void ignoreClosedConsole() {
  std::signal(SIGPIPE, SIG_IGN);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    holdClosedStream(fd);
}

bool isJournalStream(int fd) {
  const char* stream = std::getenv("JOURNAL_STREAM");
  if (stream == nullptr)
    return false;
  char* end = nullptr;
  unsigned long long device = std::strtoull(stream, &end, 10);
  if (end == stream || *end != ':')
    return false;
  const char* inodeText = end + 1;
  unsigned long long inode = std::strtoull(inodeText, &end, 10);
  if (end == inodeText || *end != '\0')
    return false;
  // Standard output may have been sent elsewhere since the service started
  // (a pipe in a script the service runs): only the stream itself counts.
  struct stat st;
  if (fstat(fd, &st) != 0)
    return false;
  return static_cast<unsigned long long>(st.st_dev) == device &&
         static_cast<unsigned long long>(st.st_ino) == inode;
}

bool terminalTakesUtf8(int fd) {
  if (isatty(fd) == 0)
    return false;
  bool utf8 = false;
  // A locale named in the environment but not installed leaves "C", whose
  // character set is plain ASCII: then the byte goes out as it is.
  if (std::setlocale(LC_CTYPE, "") != nullptr)
    utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}
