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

// Whether `fd` is a terminal and the environment's locale is UTF-8: there
// byte 254 alone would show as a stray character, so the square is sent as
// U+25A0.  Pipes and files always get the bytes unchanged, since scripts and
// logs may match them.  The locale is looked at for this answer only and is
// back to "C" on return, so that nothing else in the run depends on it.
bool terminalTakesUtf8(int fd);

// Whether `fd` is a terminal, where a line may be rewritten in place.
bool isTerminal(int fd);

void consoleWrite(Console& console, const char* text);
