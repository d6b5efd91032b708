#include "figures/part_starts.h"

#include <cstring>
#include <vector>

#include "log/log_format.h"
#include "log/read_kinds.h"
#include "platform/byte_search.h"
#include "platform/file_system.h"

namespace {

constexpr std::size_t searchBytes = 64 << 10;
// The bytes of a line that tell whether it is one of dashes.
constexpr std::size_t dashesReach = eventColumn + blockEndText.length;

bool isDashesLine(const char* line) {
  for (std::size_t i = 0; i < dashesReach; ++i) {
    char c = line[i];
    if (c == '\n' || c == '\r' || c == 0 || c == 26)
      return false;
  }
  // The rule itself, on a copy with the bytes it looks beyond the line at.
  char read[readKindReach + 8] = {};
  std::memcpy(read, line, dashesReach);
  return readKind(read, dashesReach) == blockEndRead;
}

}  // namespace

unsigned long long dashesLineIn(int fd, unsigned long long from, unsigned long long to,
                                bool& failed) {
  std::size_t most =
      to - from < searchBytes ? static_cast<std::size_t>(to - from) + 1 : searchBytes;
  std::vector<char> block(most + dashesReach);
  // Line feeds at `feed` in [from - 1, to - 1), each with the bytes of the
  // line after it.
  for (unsigned long long at = from - 1; at + 1 < to;) {
    std::size_t feeds = to - 1 - at < most ? static_cast<std::size_t>(to - 1 - at) : most;
    long n = fsReadAt(fd, block.data(), feeds + dashesReach, at);
    if (n < 0)
      failed = true;
    if (n <= 0)
      return to;
    std::size_t got = static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < feeds && i + dashesReach < got; ++i) {
      const void* feed = std::memchr(block.data() + i, '\n', feeds - i);
      if (feed == nullptr)
        break;
      i = static_cast<std::size_t>(static_cast<const char*>(feed) - block.data());
      if (i + dashesReach < got && isDashesLine(block.data() + i + 1))
        return at + i + 1;
    }
    if (got < feeds + dashesReach)
      return to;  // the end of the file
    at += feeds;
  }
  return to;
}

unsigned long long lastDashesLineIn(int fd, unsigned long long from, unsigned long long to,
                                    bool& failed) {
  std::vector<char> block(searchBytes + dashesReach);
  // The last line feed before `to`: a line that ends by it or before it is
  // complete.  noFeed until one is met.
  constexpr unsigned long long noFeed = ~0ull;
  unsigned long long lastFeed = noFeed;
  // Line feeds at [low, high), each with the bytes of the line after it.
  for (unsigned long long high = to; high > from;) {
    unsigned long long low = high - from > searchBytes ? high - searchBytes : from;
    std::size_t want = static_cast<std::size_t>(
        (to - high < dashesReach ? to - high : dashesReach) + (high - low));
    long n = fsReadAt(fd, block.data(), want, low);
    if (n < 0 || static_cast<std::size_t>(n) < want) {
      failed = n < 0;
      return from;  // a read failed, or the file is shorter than it was
    }
    for (std::size_t end = static_cast<std::size_t>(high - low); end > 0;) {
      const char* feed = findLastByte(block.data(), '\n', end);
      if (feed == nullptr)
        break;
      std::size_t i = static_cast<std::size_t>(feed - block.data());
      unsigned long long line = low + i + 1;
      if (lastFeed == noFeed)
        lastFeed = low + i;
      if (line + dashesReach <= lastFeed && isDashesLine(block.data() + i + 1))
        return line;
      end = i;
    }
    high = low;
  }
  return from;
}
