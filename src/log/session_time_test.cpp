/*
 * Checks the clock arithmetic against fixed figures; the stamp table runs through parseClock into
 * minutesBetween, while hand-built times reach the seconds that parseClock leaves at 0.
 */
#include "log/session_time.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MinutesBetween, TimeStampTable) {
  struct Case {
    const char* login;
    const char* logout;
    int minutes;
  };
  // From 12:00 to 11:59 the hour falls, so midnight is crossed: 24 - 12 + 11 = 23 hours and 59
  // minutes, 1439.
  const Case cases[] = {
      {"10:00", "10:00", 0},   {"10:15", "10:45", 30},  {"10:45", "11:15", 30},
      {"09:59", "10:00", 1},   {"08:05", "17:50", 585}, {"23:30", "00:15", 45},
      {"22:10", "01:05", 175}, {"23:59", "00:00", 1},   {"00:00", "23:59", 1439},
      {"10:30", "10:15", -15}, {"00:01", "00:00", -1},  {"12:00", "11:59", 1439},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.login) + " -> " + c.logout);
    EXPECT_EQ(minutesBetween(parseClock(c.login), parseClock(c.logout)), c.minutes);
  }
}

TEST(MinutesBetween, CarriesSecondsThroughItsArithmetic) {
  // Fields run second, minute, hour: this is 10:10:30, and the borrow leaves 9 minutes.
  ClockTime start{30, 10, 10};
  ClockTime end{0, 20, 10};
  EXPECT_EQ(minutesBetween(start, end), 9);  // 9 minutes 30 seconds
}

TEST(ParseClock, ReadsColumnsZeroToFourOnly) {
  // Column 2 is not read, so # may stand for the colon.
  ClockTime t = parseClock("07#42 Logout: x");
  EXPECT_EQ(t.hour, 7);
  EXPECT_EQ(t.minute, 42);
  EXPECT_EQ(t.second, 0);
  // Non-digits enter the arithmetic by their codes.
  EXPECT_EQ(parseClock("ab:cd").hour, static_cast<std::int8_t>((97 - 48) * 10 + (98 - 48)));
}

TEST(ComputeBusyPercent, Table) {
  struct Case {
    int minutes;
    int openHours;
    int percent;
  };
  // The last row reaches 3276700 / 60 = 54611 and is held at 32767; -1500 / 1440 truncates to -1.
  const Case cases[] = {
      {0, 24, 0},
      {312, 24, 21},
      {159, 5, 53},
      {177, 5, 59},
      {720, 12, 100},
      {1440, 24, 100},
      {-15, 24, -1},
      // Beyond eight bits the figure is kept whole, as far as 16 bits go.
      {1800, 10, 300},
      {32767, 1, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    EXPECT_EQ(computeBusyPercent(static_cast<std::int16_t>(c.minutes),
                                 static_cast<std::int8_t>(c.openHours)),
              c.percent);
  }
}

}  // namespace
