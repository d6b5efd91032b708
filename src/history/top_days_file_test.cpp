/*
 * Holds the record's layout to fixed offsets and byte values, and checks that decoding and
 * encoding again loses nothing. The round trip alone would also pass if both directions shared a
 * wrong offset, so the fixed bytes are what pin the file format.
 */
#include "history/top_days_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/history_bytes.h"

namespace {

constexpr CalendarDate yesterday{14, 7, 95};

std::string bytesOf(const TopDaysFile& topDays) { return encodedBytes(topDays); }

// The example history: a first run on 15 July 1995 with 312 minutes, 21 %.
std::string exampleBytes() { return historyBytes(yesterday, yesterday, {{312, 21, yesterday}}); }

TEST(TopDaysRecord, EncodesTheExampleHistory) {
  TopDaysFile topDays{};
  topDays.firstDate = yesterday;
  topDays.lastRunDate = yesterday;
  topDays.minutes[0] = 312;
  topDays.busyPercent[0] = 21;
  topDays.dates[0] = yesterday;
  EXPECT_EQ(bytesOf(topDays), exampleBytes());
}

TEST(TopDaysRecord, PutsEachFieldAtItsOffsetLittleEndian) {
  TopDaysFile topDays{};
  topDays.firstDate = {1, 1, 100};
  // At 6 + 2 * 9 = 24; -2 is 0xFFFE, so the low byte 0xFE comes first.
  topDays.minutes[9] = -2;
  // At 26 + 2 * 3 = 32; 333 is 0x14D.
  topDays.busyPercent[3] = 333;
  // At 46 + 3 * 9 = 73, so this date fills the last three bytes of the record.
  topDays.dates[9] = {31, 12, 255};
  std::string bytes = bytesOf(topDays);
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0x64);  // year 2000
  EXPECT_EQ(static_cast<unsigned char>(bytes[24]), 0xFE);
  EXPECT_EQ(static_cast<unsigned char>(bytes[25]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[32]), 0x4D);
  EXPECT_EQ(static_cast<unsigned char>(bytes[33]), 0x01);
  EXPECT_EQ(static_cast<unsigned char>(bytes[73]), 31);
  EXPECT_EQ(static_cast<unsigned char>(bytes[74]), 12);
  EXPECT_EQ(static_cast<unsigned char>(bytes[75]), 255);
}

TEST(TopDaysRecord, DecodesWhatItEncodes) {
  // The factor 37 is odd, so the 76 bytes all differ and a swapped or dropped one shows.
  unsigned char bytes[topDaysFileSize];
  for (std::size_t i = 0; i < sizeof bytes; ++i)
    bytes[i] = static_cast<unsigned char>(i * 37 + 11);
  unsigned char again[topDaysFileSize];
  encodeTopDays(decodeTopDays(bytes), again);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), sizeof bytes),
            std::string(reinterpret_cast<char*>(again), sizeof again));
}

}  // namespace
