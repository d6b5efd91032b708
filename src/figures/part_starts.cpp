#include "figures/part_starts.h"

#include <cstring>
#include <vector>

#include "figures/read_kinds.h"
#include "log/log_format.h"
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
