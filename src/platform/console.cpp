/*
 * Sends text to a stream or, when `capturing` is set, appends it to a fixed buffer in the Console.
 * Console lines may have their squares translated on the way. Diagnostics skip that unless they
 * share the output.
 */
#include "platform/console.h"

#include <cstring>

namespace {

// Appends to a capture buffer of `capacity` bytes, keeping it NUL-terminated.
template <std::size_t capacity>
void capture(char (&buffer)[capacity], std::size_t& length, const char* data, std::size_t size) {
  // One byte is kept for the NUL: a 4096-byte buffer holds 4095 and drops the rest silently.
  std::size_t room = capacity - 1 - length;
  if (size > room)
    size = room;
  std::memcpy(buffer + length, data, size);
  length += size;
  buffer[length] = '\0';
}

void writeBytes(Console& console, const char* data, std::size_t size) {
  if (console.capturing)
    capture(console.captured, console.capturedLength, data, size);
  else
    writeToStream(console.fd, data, size);
}

}  // namespace

Console capturingConsole(const char* programName) {
  // Zeroing starts both lengths at 0, which `capture` relies on, and leaves byte 254 untranslated.
  Console console{};
  console.capturing = true;
  console.programName = programName;
  return console;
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
    // `sizeof` counts the closing NUL, so 4 - 1 sends three bytes.
    writeBytes(console, square, sizeof square - 1);
    p = marker + 1;
  }
}

void consoleWriteError(Console& console, const char* text) {
  if (console.diagnosticsOnOutput) {
    consoleWrite(console, text);
    return;
  }
  std::size_t size = std::strlen(text);
  if (console.capturing)
    capture(console.capturedErrors, console.capturedErrorsLength, text, size);
  else
    writeToStream(console.errorFd, text, size);
}
