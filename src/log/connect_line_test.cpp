#include "log/connect_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "log/day_statistics.h"

namespace {

// The line in a block of exactly its own length, so that a sanitizer build
// sees any read beyond it.
ConnectLine readExactly(const std::string& line) {
  std::unique_ptr<char[]> text(new char[line.size()]);
  std::memcpy(text.get(), line.data(), line.size());
  return readConnectLine(text.get(), line.size());
}

std::string tableSpeedsText(std::uint32_t bits) {
  std::string text;
  for (int i = 0; i < connectSpeedCount; ++i) {
    if ((bits >> i & 1) == 0)
      continue;
    if (!text.empty())
      text += ' ';
    text += std::to_string(ConnectSpeedTable[i]);
  }
  return text;
}

// The speed as the log gives it is the number at the event column only;
// the table's speeds may stand anywhere, each once.
TEST(ConnectLine, SpeedsAndTheSpeedAtTheEventColumn) {
  struct Case {
    const char* line;
    const char* tableSpeeds;
    bool hasSpeed;
    std::uint32_t speed;
  };
  const Case cases[] = {
      {"10:00 CONNECT 14400/ARQ/V42BIS\n", "14400", true, 14400},
      {"10:00 CONNECT 45333\n", "", true, 45333},
      {"10:00 CONNECT 64000", "", true, 64000},
      {"10:00 CONNECT 2400", "2400", true, 2400},
      {"10:00 CONNECT 9600 and CONNECT 2400", "2400 9600", true, 9600},
      {"10:00 CONNECT FAX, then CONNECT 115200", "115200", false, 0},
      {"10:00 CONNECT 1234567890", "", false, 0},
      {"10:00 CONNECT 09600", "", true, 9600},
      {"10:00 CONNECT ", "", false, 0},
      {"10:00 CONNECT", "", false, 0},
      {"10:00 Modem said CONNECT 2400", "2400", false, 0},
      {"CONNECT 1200", "1200", false, 0},
      {"10:00 CONNECTCONNECT 2400", "2400", false, 0},
      {"", "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ConnectLine line = readExactly(c.line);
    EXPECT_EQ(tableSpeedsText(line.tableSpeeds), c.tableSpeeds);
    EXPECT_EQ(line.hasSpeed, c.hasSpeed);
    if (c.hasSpeed) {
      EXPECT_EQ(line.speed, c.speed);
    }
  }
}

// Every place of a line, up to its very last byte, is looked at: a speed
// whose "CONNECT " begins anywhere in the last word of the line counts.
TEST(ConnectLine, ACONNECTAtEveryPlaceNearTheEnd) {
  for (std::size_t pad = 0; pad < 24; ++pad) {
    SCOPED_TRACE(pad);
    std::string line = "10:00 CONNECT 300 " + std::string(pad, 'x') + "CONNECT 2400";
    EXPECT_EQ(tableSpeedsText(readExactly(line).tableSpeeds), "300 2400");
  }
}

}  // namespace
