#include "platform/dos_text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_file.h"

namespace {

// Every read of `bytes` up to the one that meets the end, shown as text;
// a read that meets the end is marked with a trailing "|end".
std::vector<std::string> reads(const std::string& bytes, std::size_t capacity = 64) {
  MemoryFile file(bytes);
  std::vector<char> buffer(capacity);
  DosTextReader reader(file.fd(), buffer.data(), buffer.size());
  std::vector<std::string> out;
  char line[dosLineSize];
  for (;;) {
    DosRead read = reader.readLine(line);
    std::string text(line, read.length);
    if (read.textLength != read.length)
      text += "|text " + std::to_string(read.textLength);
    if (read.metEnd) {
      out.push_back(text + "|end");
      return out;
    }
    out.push_back(text);
  }
}

TEST(DosTextReader, ReadsAsDosText) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> reads;
  };
  const Case cases[] = {
      {"empty file", "", {"|end"}},
      {"CR LF and LF line ends", "a\r\nb\n", {"a\n", "b\n", "|end"}},
      {"a carriage return anywhere is dropped", "a\rb\r\r\nc\r", {"ab\n", "c|end"}},
      {"a last line without its line end meets the end", "a\nbc", {"a\n", "bc|end"}},
      {"a byte 26 ends the file",
       "a\nb\x1a"
       "c\nd\n",
       {"a\n", "b|end"}},
      {"a byte 0 ends the text but not the read",
       std::string("a\0b\n", 4),
       {std::string("a\0b\n", 4) + "|text 1", "|end"}},
      {"a line of 300 characters is two reads",
       std::string(300, 'x') + "\n",
       {std::string(254, 'x'), std::string(46, 'x') + "\n", "|end"}},
      {"a line longer than the buffer",
       std::string(100, 'y') + "\n",
       {std::string(100, 'y') + "\n", "|end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reads(c.bytes), c.reads);
  }
}

TEST(DosTextReader, ViewSkipAndRefill) {
  MemoryFile file("one\r\ntwo\r\nthree\r\n");
  char buffer[8];
  DosTextReader reader(file.fd(), buffer, sizeof buffer);
  char line[dosLineSize];
  ASSERT_EQ(reader.view().size, 0u);  // nothing is read before it is asked for

  ASSERT_EQ(reader.readLine(line).length, 4u);  // "one\n"
  DosView view = reader.view();
  EXPECT_EQ(std::string(view.data, view.size), "two");
  EXPECT_EQ(view.offset, 5u);

  // Refilling keeps the view's bytes from `keep` on, and the file offsets.
  ASSERT_TRUE(reader.refill(1));
  view = reader.view();
  EXPECT_EQ(std::string(view.data, view.size), "wo\r\nthre");
  EXPECT_EQ(view.offset, 6u);

  // Skipped bytes are not read; the next read starts after them.
  reader.skip(4);
  DosRead read = reader.readLine(line);
  EXPECT_EQ(std::string(line, read.length), "three\n");
  EXPECT_EQ(reader.view().offset, 17u);

  EXPECT_FALSE(reader.refill(0));  // the end of the file
  EXPECT_TRUE(reader.readLine(line).metEnd);
  EXPECT_FALSE(reader.failed());
}

}  // namespace
