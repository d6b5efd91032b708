#include "screens/top_days_listing.h"

#include <cstring>

#include "platform/file_system.h"
#include "platform/input_file.h"
#include "screens/top_days_screen.h"

namespace {

// A top-days screen is under 2 KiB; a file far longer is none of ours.
constexpr std::size_t screenReadLimit = 16 * 1024;

// Where `text` (from `at`) matches `format` as printf prints it with
// integers: "%Nd" and "%0Nd" take blanks, a sign and digits, "%%" a percent
// sign, "\n" the file's CR LF, every other byte itself.  The end of the
// match, or npos.
std::size_t matchFormat(const char* text, std::size_t length, std::size_t at, const char* format) {
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  for (const char* f = format; *f != '\0'; ++f) {
    if (*f == '%' && f[1] == '%') {
      ++f;
    } else if (*f == '%') {
      while (*f != 'd' && *f != '\0')
        ++f;
      while (at < length && text[at] == ' ')
        ++at;
      if (at < length && text[at] == '-')
        ++at;
      std::size_t digits = at;
      while (at < length && text[at] >= '0' && text[at] <= '9')
        ++at;
      if (at == digits)
        return none;
      continue;
    } else if (*f == '\n') {
      if (at >= length || text[at] != '\r')
        return none;
      ++at;
    }
    if (at >= length || text[at] != *f)
      return none;
    ++at;
  }
  return at;
}

// Where the title's fixed words begin: the format up to its first number.
const char* findTitle(const char* text, std::size_t length) {
  const char* words = topDaysTitleFormat;
  std::size_t wordsLength = std::strcspn(words, "%");
  for (std::size_t i = 0; i + wordsLength <= length; ++i)
    if (std::memcmp(text + i, words, wordsLength) == 0)
      return text + i;
  return nullptr;
}

}  // namespace

int topDaysListedIn(const char* text, std::size_t length) {
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  const char* title = findTitle(text, length);
  if (title == nullptr)
    return 0;
  std::size_t at =
      matchFormat(text, length, static_cast<std::size_t>(title - text), topDaysTitleFormat);
  int rows = 0;
  while (at != none) {
    at = matchFormat(text, length, at, topDaysRowFormat);
    if (at != none)
      ++rows;
  }
  return rows;
}

int topDaysScreenDays(const char* path) {
  FileInfo info;
  FileError error;
  int fd = openInput(path, Links::follow, info, error);
  if (fd < 0)
    return 0;
  char text[screenReadLimit];
  std::size_t length = 0;
  while (length < sizeof text) {
    long n = fsRead(fd, text + length, sizeof text - length);
    if (n <= 0)
      break;
    length += static_cast<std::size_t>(n);
  }
  fsClose(fd);
  return topDaysListedIn(text, length);
}
