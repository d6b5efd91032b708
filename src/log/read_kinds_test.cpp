#include "log/read_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A read in a buffer with room for every byte a kind is told by, the bytes
// after the read filled with `after`.
ReadKind kindOfRead(const std::string& read, std::size_t length, char after = 'x') {
  std::string buffer = read + std::string(readKindReach + 8, after);
  return readKind(buffer.data(), length);
}

// Each row's text at the event column names its kind, whatever follows
// it; a text cut short, changed in its last byte or moved by a column
// names none, even where the bytes after the read would complete it.
TEST(ReadKinds, EachTextNamesItsKindAndNothingElseDoes) {
  for (int kind = firstPlainRead; kind < readKindCount; ++kind) {
    std::string text(readKindText(kind).text, readKindText(kind).length);
    SCOPED_TRACE(text);
    std::string read = "12:00 " + text;
    EXPECT_EQ(kindOfRead(read, read.size()), kind);
    EXPECT_EQ(kindOfRead(read + " more\n", read.size() + 6), kind);
    EXPECT_EQ(kindOfRead(read, read.size() - 1), otherRead);
    std::string changed = read;
    changed.back() = changed.back() == '#' ? '$' : '#';
    EXPECT_EQ(kindOfRead(changed, changed.size()), otherRead);
    std::string moved = "12:00  " + text;
    EXPECT_EQ(kindOfRead(moved, moved.size()), otherRead);
    EXPECT_EQ(kindOfRead("12:00 " + text.substr(0, text.size() - 1), read.size() - 1, text.back()),
              otherRead);
  }
}

TEST(ReadKinds, OtherReads) {
  const char* const reads[] = {"",
                               "12:00",
                               "12:00 ",
                               "12:00 Chat",
                               "12:00 login: Ann",
                               "12:00 19th December, 2026",
                               "12:00 ---------------"};
  for (const char* read : reads) {
    SCOPED_TRACE(read);
    EXPECT_EQ(kindOfRead(read, std::string(read).size()), otherRead);
  }
}

}  // namespace
