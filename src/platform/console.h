// Where the run's console lines go: standard output, or a buffer that tests
// read back.
#pragma once

#include <cstddef>

struct Console {
  int fd;  // written to when `capturing` is false
  bool capturing;
  // On a UTF-8 terminal the code page 437 square (byte 254) is shown as the
  // same character in UTF-8.
  bool squareAsUtf8;
  char captured[4096];
  std::size_t capturedLength;
};

Console standardOutputConsole();
Console capturingConsole();

void consoleWrite(Console& console, const char* text);
