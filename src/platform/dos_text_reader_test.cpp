#include "platform/dos_text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/memory_file.h"

namespace {

// Every read of `bytes` up to the one that meets the end, shown as text;
// a read that meets the end is marked with a trailing "|end".
// With `range`, only the bytes from its first offset up to its second.
struct Range {
  unsigned long long begin;
  unsigned long long end;
};

std::vector<std::string> reads(const std::string& bytes, std::size_t capacity = 64,
                               const Range* range = nullptr) {
  MemoryFile file(bytes);
  std::vector<char> buffer(capacity);
  DosTextReader reader = range != nullptr ? DosTextReader(file.fd(), buffer.data(), buffer.size(),
                                                          range->begin, range->end)
                                          : DosTextReader(file.fd(), buffer.data(), buffer.size());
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
      {"a byte 26 with text after it is a character of its line",
       "a\nb\x1a"
       "c\nd\n",
       {"a\n",
        "b\x1a"
        "c\n",
        "d\n", "|end"}},
      {"bytes 26 at the end of the file end the text at the first of them",
       "a\nb\x1a\x1a\x1a",
       {"a\n", "b|end"}},
      {"after a line end", "a\n\x1a", {"a\n", "|end"}},
      {"a carriage return between them makes the first ones characters",
       "a\n\x1a\r\x1a",
       {"a\n", "\x1a|end"}},
      {"a run of them before the last line",
       "a\x1a\x1a\x1a\nb\n",
       {"a\x1a\x1a\x1a\n", "b\n", "|end"}},
      {"nothing but them", "\x1a\x1a", {"|end"}},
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

// Whether a run of bytes 26 reaches the end of the file is found out ahead
// of the buffer as far as the run goes, wherever it meets the buffer's end;
// the sequential reads go on where they were.
// A reader of a part of the file reads it as the whole file's reader does
// from the part's first line start, and tells a byte 26 by what follows it
// in the whole file, past the part's end too.
TEST(DosTextReader, ReadsAPartOfTheFile) {
  struct Case {
    const char* name;
    std::string bytes;
    Range range;
    std::vector<std::string> reads;
  };
  const std::string longLine(300, 'x');
  const Case cases[] = {
      {"from a line start to a line start", "a\r\nbc\nd\r\ne\n", {3, 9}, {"bc\n", "d\n", "|end"}},
      {"up to the end of the file", "a\nb\nc", {2, ~0ull}, {"b\n", "c|end"}},
      {"a long line in 254 characters and the rest",
       "a\n" + longLine + "\nb\n",
       {2, 303},
       {std::string(254, 'x'), std::string(46, 'x') + "\n", "|end"}},
      {"bytes 26 before the part's end, with text after it",
       "a\nb\x1a\x1a"
       "c\n",
       {2, 5},
       {"b\x1a\x1a|end"}},
      {"bytes 26 to the end of the file, past the part's end",
       "a\nb\x1a\x1a\x1a",
       {2, 5},
       {"b|end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t capacity : {4u, 64u, 1024u})
      EXPECT_EQ(reads(c.bytes, capacity, &c.range), c.reads) << "buffer of " << capacity;
  }
}

TEST(DosTextReader, LooksAheadOfTheBufferForTheEndOfARunOfBytes26) {
  struct Case {
    std::size_t before;  // bytes of text before the run
    std::size_t run;     // bytes 26
    const char* after;   // what follows the run
  };
  const Case cases[] = {
      {10, 1, "x\n"},   {62, 2, "x\n"},   {63, 1, "x\n"},  {63, 1, ""},      {64, 1, ""},
      {60, 300, ""},    {60, 300, "\n"},  {60, 2000, "y"}, {0, 5000, ""},    {100, 63, "z\n"},
      {127, 1, "\r\n"}, {127, 700, "\r"}, {50, 14, ""},    {120, 1000, "a"},
  };
  for (const Case& c : cases) {
    std::string text(c.before, 'a');
    std::string bytes = text + std::string(c.run, '\x1a') + c.after;
    SCOPED_TRACE(std::to_string(c.before) + " bytes, " + std::to_string(c.run) +
                 " bytes 26, then \"" + c.after + "\"");
    // The reads as they come from a buffer large enough to hold it all.
    std::vector<std::string> whole = reads(bytes, bytes.size() + 1);
    EXPECT_EQ(reads(bytes), whole);
    std::string all;
    for (const std::string& read : whole)
      all += read;
    bool trailing = std::string(c.after).empty();
    std::string expected = trailing ? text : text + std::string(c.run, '\x1a') + c.after;
    expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
    EXPECT_EQ(all.substr(0, all.find("|end")), expected);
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
