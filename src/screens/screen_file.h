// What both screen files share: the file itself, built whole in memory and
// put in place in one step, and the heading and trailer they both carry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/atomic_file.h"

// Far more than the longest screen (about 8 KiB with every row and a hundred
// new users).
constexpr std::size_t screenBufferSize = 64 * 1024;

struct ScreenFile {
  FileReplacement replacement;
  char text[screenBufferSize];
  std::size_t length;
  bool overflowed;  // text was lost for want of room; the file is not written
};

// Makes sure the file at `path` can be created and starts its replacement.
// Only on ok must writeScreenTrailer follow.
ReplaceStatus openScreenFile(ScreenFile& screen, const char* path);

// Adds printf-style text; each "\n" becomes CR LF.
[[gnu::format(printf, 2, 3)]] void screenPrintf(ScreenFile& screen, const char* format, ...);

// The two heading lines on a blue band, then the node's number.
void writeScreenHeading(ScreenFile& screen, std::int16_t nodeNumber);

// The same band with `title` in place of the daily screens' own, for the
// report's bulletins, which put their own line under it.  The title should
// keep the band within 79 columns: at most 56 characters.
void writeScreenBand(ScreenFile& screen, const char* title);

// Ends the text and puts the file in place of any older one.
ReplaceStatus writeScreenTrailer(ScreenFile& screen);
