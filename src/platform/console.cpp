#include "platform/console.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace {

void writeBytes(Console& console, const char* data, std::size_t size) {
  if (console.capturing) {
    std::size_t room = sizeof console.captured - 1 - console.capturedLength;
    if (size > room)
      size = room;
    std::memcpy(console.captured + console.capturedLength, data, size);
    console.capturedLength += size;
    console.captured[console.capturedLength] = '\0';
    return;
  }
  while (size > 0) {
    ssize_t n = write(console.fd, data, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;  // nowhere left to report it
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

Console standardOutputConsole() {
  Console console{};
  console.fd = STDOUT_FILENO;
  return console;
}

Console capturingConsole() {
  Console console{};
  console.capturing = true;
  return console;
}

bool isTerminal(int fd) { return isatty(fd) != 0; }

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

void consoleWrite(Console& console, const char* text) {
  if (!console.squareAsUtf8) {
    writeBytes(console, text, std::strlen(text));
    return;
  }
  static const char square[] = "\xE2\x96\xA0";  // U+25A0
  for (const char* p = text;;) {
    const char* marker = std::strchr(p, '\xFE');
    if (marker == nullptr) {
      writeBytes(console, p, std::strlen(p));
      return;
    }
    writeBytes(console, p, static_cast<std::size_t>(marker - p));
    writeBytes(console, square, sizeof square - 1);
    p = marker + 1;
  }
}
