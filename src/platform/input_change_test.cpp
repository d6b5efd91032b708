/*
 * Runs firstZeroRun over a table of small byte strings and compares the offset it returns. Several
 * rows sit on either side of one rule: 63 bytes 0 against 64, or the same bytes with one flag
 * changed.
 */
#include "platform/input_change.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;  // "\0" inside a literal stays

TEST(FirstZeroRun, FindsALongRunOrALineOfNothingElse) {
  // firstZeroRun answers with the size when it finds no run, and the size differs from row to row;
  // this marker, which no offset here can equal, is swapped for it at the comparison.
  const std::size_t none = ~std::size_t{0};
  struct Case {
    const char* name;
    std::string bytes;
    bool atLineStart;
    bool atFileEnd;
    std::size_t at;  // `none` for no run
  };
  const std::string z63(63, '\0');
  const std::string z64(64, '\0');
  const Case cases[] = {
      {"no byte 0", "10:00 Login: A\r\n", true, true, none},
      {"63 bytes 0 in a line", "ab" + z63 + "cd\r\n", true, true, none},
      {"64 bytes 0 in a line", "ab" + z64 + "cd\r\n", true, true, 2},
      {"64 bytes 0 across lines", "a\r\n" + z64, false, false, 3},
      {"a line of bytes 0 and its CR", "a\r\n\0\0\r\nb\r\n"s, true, true, 3},
      {"a line that began before the bytes", "\0\0\r\nb\r\n"s, false, true, none},
      {"the same from a line start", "\0\0\r\nb\r\n"s, true, true, 0},
      {"a last line of bytes 0 at the file's end", "a\n\0"s, true, true, 2},
      {"a last line of bytes 0 that may go on", "a\n\0"s, true, false, none},
      {"an empty line", "a\r\n\r\nb", true, true, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t at = firstZeroRun(c.bytes.data(), c.bytes.size(), c.atLineStart, c.atFileEnd);
    EXPECT_EQ(at, c.at == none ? c.bytes.size() : c.at);
  }
}

}  // namespace
