/*
 * Builds a screen as DOS text in a fixed memory buffer and hands it to the file replacement in one
 * piece. openScreenFile must come first, since it empties the buffer and starts the replacement;
 * the printing calls then append, and writeScreenTrailer ends the job. Lost text is not reported
 * where it happens: it sets a flag that the trailer acts on, so callers need not check between
 * calls.
 */
#include "screens/screen_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "core/version.h"

namespace {

// Longer than any line the screens write, names and wide numbers included.
constexpr std::size_t lineBufferSize = 512;

constexpr const char* creditText = "Daily caller statistics for your BBS";

void appendByte(ScreenFile& screen, char byte) {
  if (screen.length >= sizeof screen.text) {
    screen.overflowed = true;
    return;
  }
  screen.text[screen.length++] = byte;
}

// Screen files are DOS text: every line ends in CR LF.
void appendText(ScreenFile& screen, const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == '\n')
      appendByte(screen, '\r');
    appendByte(screen, text[i]);
  }
}

}  // namespace

ReplaceStatus openScreenFile(ScreenFile& screen, const char* path) {
  screen.length = 0;
  screen.overflowed = false;
  return beginReplace(screen.replacement, path);
}

void screenPrintf(ScreenFile& screen, const char* format, ...) {
  char line[lineBufferSize];
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  // vsnprintf returns the length the whole text needs without its closing zero, so 511 characters
  // fit and 512 are already cut. Such a line is dropped whole.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof line) {
    screen.overflowed = true;
    return;
  }
  appendText(screen, line, static_cast<std::size_t>(length));
}

void writeScreenBand(ScreenFile& screen, const char* title) {
  screenPrintf(screen, "\033[2J\033[1;44;36m KELBRO %s for BBBS - %s\033[K\n", versionText, title);
  screenPrintf(screen, " %s\033[K\033[0;36;40m\n\n", creditText);
}

void writeScreenHeading(ScreenFile& screen, std::int16_t nodeNumber) {
  writeScreenBand(screen, "Yesterday statistics generator");
  screenPrintf(screen, "Statistic of node %d\n\n", nodeNumber);
}

ReplaceStatus writeScreenTrailer(ScreenFile& screen) {
  screenPrintf(screen, "\033[0m\033[255D");
  // Tested after the closing codes are added, as they too may be what no longer fits.
  if (screen.overflowed) {
    // A cut-off screen must not replace a whole one.
    abandonReplace(screen.replacement);
    screen.replacement.error = FileError{"fit the text of", EFBIG};
    return ReplaceStatus::writeFailed;
  }
  return finishReplace(screen.replacement, screen.text, screen.length);
}
