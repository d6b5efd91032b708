#include "log/session_events.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/scan_report.h"

namespace {

const char* const yesterday = "19th December, 2026";

// Reads handed to the event rows one at a time, as the scan hands them,
// inside a block of yesterday that `openBlock` starts.
class SessionEvents : public ::testing::Test {
 protected:
  SessionEvents() { initScanState(state, yesterday, stats); }

  void read(const std::string& text) {
    LineWindow& window = state.window;
    std::snprintf(window.slots[window.head], dosLineSize, "%s", text.c_str());
    window.lengths[window.head] = text.size();
    examineLine(state);
    advanceWindow(window);
  }

  void openBlock(const char* connect = "12:00 CONNECT 2400\n") {
    read(connect);
    read(std::string("12:00 ") + yesterday + "\n");
    ASSERT_TRUE(state.inBlock);
  }

  ScanState state;
  DayStatistics stats{};
};

// Each line counts what its row says and nothing else; the expectation is
// the whole record.
TEST_F(SessionEvents, EachLineCountsItsOwnCounters) {
  struct Case {
    const char* line;
    std::int16_t DayStatistics::*counter;  // null: nothing counted
    std::int16_t DayStatistics::*also;     // a second row that matches too
  };
  const Case cases[] = {
      {"12:00 Chat request: hello", &DayStatistics::sysopPages, nullptr},
      {"12:00 Paged, not answered", &DayStatistics::sysopPages, nullptr},
      {"12:00 Uploaded: NEW.ZIP", &DayStatistics::uploads, nullptr},
      {"12:00 Uploaded:NEW.ZIP", nullptr, nullptr},
      {"12:00 Downloaded: FILE.ZIP", &DayStatistics::downloads, nullptr},
      {"12:00 Chat with SysOp started", &DayStatistics::sysopChats, nullptr},
      {"12:00 Chatting with SysOp", &DayStatistics::sysopChats, nullptr},
      {"12:00 Opened door LORD", &DayStatistics::doorsOpened, nullptr},
      {"12:00  Opened door LORD", nullptr, nullptr},
      {"12:00 opened door LORD", nullptr, nullptr},
      {"12:00 New files checked since 02-20", &DayStatistics::newFileChecks, nullptr},
      {"12:00 New files", nullptr, nullptr},
      {"12:00 Remote is using FrontDoor", &DayStatistics::iemsiLogins, nullptr},
      {"12:00 Public message #3 entered", &DayStatistics::messagesEntered, nullptr},
      {"12:00 entered a message here", &DayStatistics::messagesEntered, nullptr},
      {"12:00 message entered", &DayStatistics::messagesEntered, nullptr},
      {"12:00 Public message #3", nullptr, nullptr},
      {"12:00 Entered message #3", nullptr, nullptr},
      {"12:00 Downloaded: A message entered", &DayStatistics::downloads,
       &DayStatistics::messagesEntered},
      {"12:00 Chat request", &DayStatistics::sysopPages, nullptr},
      {"12:00 Chat reques", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    stats = DayStatistics{};
    initScanState(state, yesterday, stats);
    openBlock();
    read(std::string(c.line) + "\n");
    DayStatistics expected{};
    if (c.counter != nullptr)
      expected.*c.counter = 1;
    if (c.also != nullptr)
      expected.*c.also = 1;
    EXPECT_EQ(statisticsDifferences(expected, stats), "");
  }
}

// The speeds a login counts, from its connect line.  Each text "CONNECT "
// and a speed of the table counts where no digit follows it, each speed
// once.
TEST_F(SessionEvents, SpeedsOfAConnectLine) {
  struct Case {
    const char* connect;
    const char* speeds;  // counted, ascending
  };
  const Case cases[] = {
      {"CONNECT 14400/ARQ/V42BIS", "14400"},
      {"CONNECT 2400 and CONNECT 9600", "2400 9600"},
      {"CONNECT 9600 and CONNECT 2400", "2400 9600"},
      {"CONNECT 2400/ARQ, CONNECT 2400", "2400"},
      {"CONNECT 12000", "12000"},
      {"CONNECT 1200", "1200"},
      {"CONNECT 0", "0"},
      {"CONNECT 0/ARQ", "0"},
      {"CONNECT 00", ""},
      {"CONNECT 09600", ""},
      {"CONNECT  2400", ""},
      {"CONNECT 1152000", ""},
      {"CONNECT 64000", ""},
      {"CONNECT", ""},
      {"CONNECT ", ""},
      {"CONNECTCONNECT 2400", "2400"},
      {"CONNECT FAX, then CONNECT 115200", "115200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connect);
    stats = DayStatistics{};
    initScanState(state, yesterday, stats);
    openBlock((std::string("10:00 ") + c.connect + "\n").c_str());
    read("10:00 Login: Ann\n");
    std::string speeds;
    int sum = 0;
    for (int i = 0; i < connectSpeedCount; ++i) {
      EXPECT_GE(stats.loginsBySpeed[i], 0);
      EXPECT_LE(stats.loginsBySpeed[i], 1);
      sum += stats.loginsBySpeed[i];
      if (stats.loginsBySpeed[i] == 0)
        continue;
      if (!speeds.empty())
        speeds += ' ';
      speeds += std::to_string(ConnectSpeedTable[i]);
    }
    EXPECT_EQ(speeds, c.speeds);
    EXPECT_EQ(stats.logins, sum);
  }
}

// The connect line may also end a read cut at its limit, with no line end.
TEST_F(SessionEvents, SpeedAtTheEndOfACutRead) {
  const std::string last = " CONNECT 9600";
  std::string connect = "10:00 CONNECT 2400 ";
  connect += std::string(dosLineSize - 1 - connect.size() - last.size(), 'x') + last;
  ASSERT_EQ(connect.size(), dosLineSize - 1);
  openBlock(connect.c_str());
  read("10:00 Login: Ann\n");
  EXPECT_EQ(stats.loginsBySpeed[3], 1);
  EXPECT_EQ(stats.loginsBySpeed[6], 1);
  EXPECT_EQ(stats.logins, 2);
}

}  // namespace
