// Where a run's words go: its console lines to standard output, where
// sysops' scripts read them byte for byte, and its diagnostics (which file,
// and why) to standard error; or both to buffers that tests read back.
#pragma once

#include <cstddef>

struct Console {
  int fd;       // standard output, written to when `capturing` is false
  int errorFd;  // standard error, likewise
  bool capturing;
  // On a UTF-8 terminal the code page 437 square (byte 254) is shown as the
  // same character in UTF-8.
  bool squareAsUtf8;
  // Names the program at the start of each diagnostic.
  const char* programName;
  // Diagnostics go with the console lines, to standard output, where a
  // report of the program's own holds them in their place.
  bool diagnosticsOnOutput;
  char captured[4096];
  std::size_t capturedLength;
  char capturedErrors[4096];
  std::size_t capturedErrorsLength;
};

Console standardOutputConsole(const char* programName);
Console capturingConsole(const char* programName = "kelbro");

// Whether `fd` is a terminal that shows UTF-8: there byte 254 alone would
// show as a stray character, so the square is sent as U+25A0.  On Linux, a
// terminal whose environment's locale is UTF-8 (the locale is looked at for
// this answer only and is back to "C" on return, so that nothing else in
// the run depends on it); on Windows, a console whose output code page is
// UTF-8 (65001), where a console of code page 437 shows byte 254 as the
// square itself.  Pipes and files always get the bytes unchanged, since
// scripts and logs may match them.
bool terminalTakesUtf8(int fd);

// Whether `fd` is the systemd journal's stream (never on Windows): JOURNAL_STREAM names the
// device and inode of the stream that the service manager connected, and
// only when `fd` is that very stream.  The journal keeps text as UTF-8, so
// byte 254 there would be stored as a blob of binary data.
bool isJournalStream(int fd);

// Whether `fd` is a terminal (a console on Windows), where a line may be
// rewritten in place.
bool isTerminal(int fd);

// A reader that closes the console early (a pipe into `head`, a closed
// terminal) must not end the run half way: writes to it then fail quietly,
// and the run finishes its work and exits as it would have.  A standard
// stream closed before the start (">&-" on a cron line) stays closed to
// writes, but its number is held, so that no file the run opens takes it
// and receives the console lines meant for the stream.
void ignoreClosedConsole();

// Writes the bytes to the stream `fd` as they stand, as far as it takes
// them: a closed one takes nothing, and there is nowhere to say so.
void writeToStream(int fd, const char* data, std::size_t size);

// A console line, to standard output.
void consoleWrite(Console& console, const char* text);

// A diagnostic line, to standard error, as it stands.
void consoleWriteError(Console& console, const char* text);
