#include "log/line_starts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string text = "ab\ncd\r\n\nefg";  // lines start at 0, 3, 7 and 8

TEST(LineStarts, LineStartBefore) {
  struct Case {
    std::size_t index;
    std::size_t floor;
    std::size_t start;
  };
  const Case cases[] = {
      {0, 0, 0},   // the first byte of the data
      {2, 0, 0},   // a line feed belongs to the line it ends
      {3, 0, 3},   // the first byte after a line feed
      {6, 0, 3},   // the line feed of a CR LF line end
      {7, 0, 7},   // an empty line
      {10, 0, 8},  // the last line, without a line end
      {10, 9, 9},  // no line feed from the floor on: the floor
      {5, 5, 5},   // at the floor
      {4, 6, 4},   // below the floor: the index itself
      {11, 0, 8},  // the end of the data
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index) + ", floor " + std::to_string(c.floor));
    EXPECT_EQ(lineStartBefore(text.data(), c.index, c.floor), c.start);
  }
}

TEST(LineStarts, LinesBack) {
  struct Case {
    std::size_t index;
    std::size_t floor;
    int count;
    std::size_t start;
  };
  const Case cases[] = {
      {9, 0, 0, 8},                               // no lines back: the line's own start
      {9, 0, 1, 7},                               // the empty line before it
      {9, 0, 2, 3}, {9, 0, 3, 0}, {9, 0, 10, 0},  // fewer lines than asked for: the floor
      {9, 4, 2, 4},                               // not before the floor, even inside a line
      {4, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index) + ", floor " + std::to_string(c.floor) + ", " +
                 std::to_string(c.count) + " lines back");
    EXPECT_EQ(linesBack(text.data(), c.index, c.floor, c.count), c.start);
  }
}

TEST(LineStarts, RawReadLength) {
  struct Case {
    std::size_t start;
    std::size_t lineFeed;
    std::size_t length;
  };
  const Case cases[] = {
      {0, 2, 3},  // "ab\n"
      {3, 6, 3},  // "cd\r\n" reads as "cd" and its line end
      {7, 7, 1},  // an empty line is its line end
      {5, 6, 1},  // "\r\n" alone reads as its line end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line [" + std::to_string(c.start) + ", " + std::to_string(c.lineFeed) + "]");
    EXPECT_EQ(rawReadLength(text.data(), c.start, c.lineFeed), c.length);
  }
}

}  // namespace
