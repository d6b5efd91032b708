/*
 * Tables of made-up logs check the forward and backward searches for a line of dashes by the exact
 * offset returned. A miss has no value of its own: the forward search answers with `to`, the
 * backward one with `from`, so an expected offset means something only beside its range. A sweep
 * at the end moves a block boundary over the line.
 */
#include "figures/part_starts.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_file.h"

namespace {

TEST(PartStarts, FindsTheFirstLineOfDashesInTheRange) {
  const std::string dashes = "10:59 ----------------\r\n";
  const std::string row = "10:00 Downloaded: X\r\n";  // 21 bytes
  struct Case {
    const char* name;
    std::string log;
    unsigned long long from;
    unsigned long long to;
    unsigned long long found;
  };
  // The first four cases have line starts at 0, 21, 45 and 66. `to` is exclusive, so with `to` 21
  // the 21 returned is a miss. The line at 100001 lies past the first 64 KiB block and takes a
  // second read.
  const Case cases[] = {
      {"the first line start at or after `from`", row + dashes + row + dashes, 1, 200, 21},
      {"one that begins right at `from`", row + dashes + row + dashes, 21, 200, 21},
      {"the next one after `from`", row + dashes + row + dashes, 22, 200, 66},
      {"none before `to`", row + dashes, 1, 21, 21},
      {"dashes away from column 6", row + " 10:59 ----------------\r\n", 1, 200, 200},
      {"a carriage return before the dashes", row + "10:5\r9----------------\r\n", 1, 200, 200},
      {"a byte 0 before the dashes", row + std::string("10:59\0", 6) + "----------------\n", 1, 200,
       200},
      {"fifteen dashes", row + "10:59 ---------------\r\n", 1, 200, 200},
      {"a line of dashes without its line end", row + "10:59 ----------------", 1, 200, 21},
      {"cut short by the end of the file", row + "10:59 ---------", 1, 200, 200},
      {"far from `from`", std::string(100000, 'x') + "\n" + dashes, 1, 200000, 100001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFile log(c.log);
    bool failed = false;
    EXPECT_EQ(dashesLineIn(log.fd(), c.from, c.to, failed), c.found);
    // A failed read returns `to` as well, so only the flag tells it from a miss.
    EXPECT_FALSE(failed);
  }
}

TEST(PartStarts, FindsTheLastCompleteLineOfDashesBackwards) {
  const std::string dashes = "10:59 ----------------\r\n";    // 24 bytes
  const std::string row = "10:00 Downloaded: X\r\n";          // 21 bytes
  const std::string log = row + dashes + row + dashes + row;  // dashes at 21 and 66
  struct Case {
    const char* name;
    std::string log;
    unsigned long long from;
    unsigned long long to;
    unsigned long long found;
  };
  // Dashes at 21 have their line feed at 44, so they count only from `to` 45 on; the forward
  // search needs no line feed.
  const Case cases[] = {
      {"the last one", log, 0, log.size(), 66},
      {"one right at the end", row + dashes, 0, 45, 21},
      {"`to` inside its line end", row + dashes, 0, 44, 0},
      {"`to` inside its dashes", log, 0, 80, 21},
      {"none after `from`", log, 66, log.size(), 66},
      {"`from` itself is never taken", log, 21, 66, 21},
      {"only after `from`", log, 22, 66, 22},
      {"none at all", row + row, 0, 42, 0},
      {"a carriage return before the dashes", row + "10:5\r9----------------\r\n", 0, 46, 0},
      {"without its line end", row + dashes + "10:59 ----------------", 0, 67, 21},
      {"far before the end", row + dashes + std::string(200000, 'x') + "\n", 0, 200046, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFile file(c.log);
    bool failed = false;
    EXPECT_EQ(lastDashesLineIn(file.fd(), c.from, c.to, failed), c.found);
    EXPECT_FALSE(failed);
  }
  // The line of dashes and its line end across every place where one step
  // of the search back ends and the next begins.
  for (std::size_t tail = (64 << 10) - 30; tail < (64 << 10) + 2; ++tail) {
    SCOPED_TRACE(tail);
    // The first step back begins at tail - 65490, so it slides from 16 to 47, over the line feeds
    // at 20 and 44 around the dashes.
    std::string bytes = row + dashes + std::string(tail, 'x') + "\n";
    MemoryFile file(bytes);
    bool failed = false;
    EXPECT_EQ(lastDashesLineIn(file.fd(), 0, bytes.size(), failed), 21u);
  }
}

}  // namespace
