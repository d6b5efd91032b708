/*
 * Tests the daily screen by writing real files into a scratch directory and reading them back. The
 * fixture holds a node's configuration and zeroed statistics; a test sets the fields it needs,
 * writes the screen, and compares either the whole file with a golden one or single rows with
 * expected text. gtest builds a new fixture for each test, but the cases looped over inside one
 * test share it, so a field set by one case stays until it is set again.
 */
#include "screens/daily_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "support/golden.h"

namespace {

// Has to equal the sequence the screen writer puts before a group's rows. Otherwise the column
// test does not strip it and finds the figures shifted.
constexpr const char* boldCyan = "\033[1m\033[36m";

// Writes the daily screen of `stats` into a fresh output directory.
class DailyScreen : public ::testing::Test {
 protected:
  DailyScreen() {
    config.nodeNumber = 3;
    config.openHours = 24;
  }

  ReplaceStatus writeTo(const std::string& path) {
    FileError error{};
    return writeDailyScreen(path.c_str(), config.nodeNumber, config.openHours, stats, error);
  }

  std::string write() {
    // EXPECT and not ASSERT, because ASSERT returns without a value, which a function that returns
    // a string cannot do.
    EXPECT_EQ(writeTo(dir.file("DAILY.ANS")), ReplaceStatus::ok);
    return readFile(dir.file("DAILY.ANS"));
  }

  // The text after the "= " of the row that begins with `prefix`.
  std::string figureOf(const std::string& prefix) {
    // Writes the screen anew on each call, so it shows the statistics as they are now. A row
    // without "= " gives "(no row)", which then shows up in the failure message.
    std::string line = lineStartingWith(write(), prefix);
    std::size_t equals = line.find("= ");
    return equals == std::string::npos ? "(no row)" : line.substr(equals + 2);
  }

  void setName(int i, const char* name) {
    std::snprintf(stats.newUserNames[i], sizeof stats.newUserNames[i], "%s", name);
  }

  ScratchDir dir{false};
  // What the screen takes from the node's configuration.
  struct {
    std::int16_t nodeNumber;
    std::int8_t openHours;
  } config{};
  DayStatistics stats{};
};

// A day with every row: speeds whose percentages fall on exact halves,
// every counter different, and new users whose names carry a control
// sequence and code page 437 letters.
void fillBusyDay(DayStatistics& stats) {
  // The counts add up to the 40 logins set below. Index 0, the unrecognised speed, gets no row. Of
  // the others, 1, 5 and 9 of 40 are 2.5, 12.5 and 22.5 percent, exact halves that go to the even
  // 2, 12 and 22.
  const struct {
    int index;
    std::int16_t count;
  } speeds[] = {{0, 2}, {3, 1}, {6, 5}, {8, 9}, {14, 16}, {16, 6}, {19, 1}};
  for (const auto& s : speeds)
    stats.loginsBySpeed[s.index] = s.count;
  stats.logins = 40;
  stats.onlineMinutes = 612;
  stats.messagesEntered = 23;
  stats.downloads = 31;
  stats.uploads = 3;
  stats.newFileChecks = 12;
  stats.sysopPages = 2;
  stats.sysopChats = 1;
  stats.doorsOpened = 7;
  stats.iemsiLogins = 9;
  stats.newUsers = 3;
  std::snprintf(stats.newUserNames[0], newUserNameSize, "Anna Lind");
  std::snprintf(stats.newUserNames[1], newUserNameSize, "Bj\x94rn \033[5mBlink");
  // The octal escape \001 ends after three digits. Written as \x01 it would take in the "Be" that
  // follows, as those are hexadecimal digits too.
  std::snprintf(stats.newUserNames[2], newUserNameSize, "Carl\x7F\001Berg");
}

TEST_F(DailyScreen, BusyDayWithEveryRow) {
  config.openHours = 18;
  fillBusyDay(stats);
  expectGolden("daily_busy_day.ans", write());
}

TEST_F(DailyScreen, NoLoginsShowsNoFigures) {
  // Minutes without logins (at speeds not recognised) and other counters
  // are not shown, and nothing is divided by zero.
  stats.onlineMinutes = 45;
  stats.downloads = 4;
  stats.newUsers = 1;
  setName(0, "Somebody");
  expectGolden("daily_no_logins.ans", write());
}

TEST_F(DailyScreen, CountsWiderThanTheirFieldsPushTheLineRight) {
  // With one open hour, 12000 minutes make 100 * 12000 / 60 = 20000 percent, far wider than the
  // two places of that field.
  config.openHours = 1;
  stats.logins = 1234;
  stats.loginsBySpeed[19] = 1234;
  stats.onlineMinutes = 12000;
  stats.messagesEntered = 12345;
  stats.downloads = 1000;
  stats.uploads = 999;
  stats.newFileChecks = 5000;
  stats.sysopPages = 100;
  stats.sysopChats = 250;
  stats.doorsOpened = 250;
  stats.iemsiLogins = 1234;
  stats.newUsers = 12;
  for (int i = 0; i < 12; ++i)
    std::snprintf(stats.newUserNames[i], newUserNameSize, "New User %02d", i + 1);
  expectGolden("daily_wide_counts.ans", write());
}

TEST_F(DailyScreen, FiguresStandInOneColumnWhileCountsFit) {
  fillBusyDay(stats);
  int rowsWithFigures = 0;
  for (std::string line : screenLines(write())) {
    // The switch to bold in front of a group's first row takes no column.
    if (line.rfind(boldCyan, 0) == 0)
      line.erase(0, std::strlen(boldCyan));
    std::size_t equals = line.find(" = ");
    if (equals == std::string::npos)
      continue;
    SCOPED_TRACE(line);
    ++rowsWithFigures;
    // Counted from 0, column 25 is the blank after the dots and column 26 the first digit of the
    // count. The "=" then stands in column 47, provided that no count is wider than its field.
    EXPECT_EQ(line.find_first_not_of(' ', 25), 26u);
    EXPECT_EQ(equals + 1, 47u);
  }
  // Six speeds, as the seventh entry is the unrecognised one, then the minutes per user, four
  // message and file rows and five other activities. The total of logins and the busy row have no
  // " = ".
  EXPECT_EQ(rowsWithFigures, 6 + 1 + 4 + 5);
}

TEST_F(DailyScreen, SpeedPercentagesRoundExactHalvesToEven) {
  struct Case {
    std::int16_t count;
    std::int16_t logins;
    // 1 of 8 is 12.5 and goes down to 12, while 3 of 8 is 37.5 and goes up to 38; both results are
    // even. The thirds are not halves and round to the nearest. The leading blanks belong to the
    // three-place field.
    const char* shown;
  } cases[] = {{1, 8, " 12 % of logins"},  {3, 8, " 38 % of logins"},   {5, 8, " 62 % of logins"},
               {7, 8, " 88 % of logins"},  {23, 40, " 58 % of logins"}, {1, 40, "  2 % of logins"},
               {3, 40, "  8 % of logins"}, {8, 8, "100 % of logins"},   {1, 3, " 33 % of logins"},
               {2, 3, " 67 % of logins"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.logins));
    stats.logins = c.logins;
    stats.loginsBySpeed[6] = c.count;
    EXPECT_EQ(figureOf("    9600 bps logins"), c.shown);
  }
}

TEST_F(DailyScreen, RatiosRoundTheDoubleQuotient) {
  struct Case {
    std::int16_t count;
    std::int16_t logins;
    // 5 of 8 is 0.625, which a double holds exactly, so the half goes to the even 0.62. 1 of 40 is
    // held slightly above 0.025 and gives 0.03; 3 of 40 is held slightly below 0.075 and gives
    // 0.07.
    const char* shown;
  } cases[] = {{0, 8, "0.00"}, {15, 4, "3.75"}, {1, 40, "0.03"}, {3, 40, "0.07"},
               {5, 8, "0.62"}, {1, 8, "0.12"},  {3, 8, "0.38"},  {2, 3, "0.67"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.logins));
    stats.logins = c.logins;
    stats.downloads = c.count;
    EXPECT_EQ(figureOf(" Downloads"), std::string(c.shown) + " downloads/login");
  }
}

TEST_F(DailyScreen, MinutesPerUserAndBusyPercentageAreTruncated) {
  struct Case {
    std::int16_t minutes;
    std::int16_t logins;
    std::int8_t openHours;
    const char* perUser;
    // 125 minutes over 8 logins are 15.6 and show as 15; of 1440 open minutes they are 8.68
    // percent and show as 8. In the widest case 3276700 / 60 is 54611.7, shown as 54611.
    const char* busy;
  } cases[] = {{125, 8, 24, " 15 minutes/user", "8  %"},
               {720, 3, 24, "240 minutes/user", "50 %"},
               {159, 1, 5, "159 minutes/user", "53 %"},
               {200, 1, 1, "200 minutes/user", "333 %"},
               // Beyond 16 bits: the screen computes its own figure whole.
               {32767, 1, 1, "32767 minutes/user", "54611 %"},
               {0, 3, 24, "  0 minutes/user", "0  %"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.minutes) + " minutes");
    stats.onlineMinutes = c.minutes;
    stats.logins = c.logins;
    config.openHours = c.openHours;
    std::string screen = write();
    std::string usage = lineStartingWith(screen, " Users wasted");
    EXPECT_EQ(usage.substr(usage.find("= ")), std::string("= ") + c.perUser);
    EXPECT_EQ(lineStartingWith(screen, " Node was busy").substr(26),
              std::string(c.busy) + "  of open hours");
  }
}

TEST_F(DailyScreen, WholePercentagesAreTruncated) {
  struct Case {
    std::int16_t count;
    std::int16_t logins;
    // 2 of 3 shows 66 here, while the speed rows round the same share to 67.
    const char* shown;
  } cases[] = {{53, 100, "53 % of logins"},
               {6, 8, "75 % of logins"},
               {2, 3, "66 % of logins"},
               {0, 3, "0 % of logins"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.logins));
    stats.logins = c.logins;
    stats.iemsiLogins = c.count;
    stats.newUsers = c.count;
    stats.loginsBySpeed[1] = 0;
    EXPECT_EQ(figureOf(" IEMSI logins"), c.shown);
    EXPECT_EQ(figureOf(" New users"), c.shown);
  }
}

TEST_F(DailyScreen, SpeedRowsAppearInAscendingOrderWithoutTheUnknownSpeed) {
  stats.logins = 6;
  // The speeds are set out of order, so the ascending rows have to come from the writer. The three
  // logins at index 0 count in the total alone.
  stats.loginsBySpeed[0] = 3;
  stats.loginsBySpeed[19] = 1;
  stats.loginsBySpeed[3] = 1;
  stats.loginsBySpeed[8] = 1;
  std::string speeds;
  for (const std::string& line : screenLines(write()))
    if (line.find(" bps logins") != std::string::npos)
      speeds += line.substr(0, 8) + ";";
  EXPECT_EQ(speeds, "    2400;   14400;  115200;");

  // Now only index 0 has logins left, and no speed row may appear at all.
  stats.loginsBySpeed[19] = stats.loginsBySpeed[3] = stats.loginsBySpeed[8] = 0;
  EXPECT_EQ(write().find(" bps logins"), std::string::npos);
}

TEST_F(DailyScreen, NewUserNamesFollowTheLastRow) {
  struct Case {
    std::int16_t newUsers;
    int namesHeld;
    // The count decides how many names show, not the names held: 0 new users show none of the 5
    // held. The other limit is the record's room, so 150 new users show 100 names.
    int linesShown;
  } cases[] = {{0, 5, 0}, {2, 2, 2}, {3, 5, 3}, {150, 100, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newUsers);
    // Clears the names of the case before, which would otherwise still stand in the record.
    stats = DayStatistics{};
    stats.logins = 1;
    stats.newUsers = c.newUsers;
    for (int i = 0; i < c.namesHeld; ++i)
      std::snprintf(stats.newUserNames[i], newUserNameSize, "User %d", i + 1);
    std::vector<std::string> lines = screenLines(write());
    std::size_t row16 = 0;
    while (row16 < lines.size() && lines[row16].rfind(" New users", 0) != 0)
      ++row16;
    ASSERT_LT(row16 + 1, lines.size());
    for (int i = 0; i < c.linesShown; ++i)
      EXPECT_EQ(lines[row16 + 1 + i], "  User " + std::to_string(i + 1));
    // After the names only the trailer, which has no line end of its own.
    EXPECT_EQ(lines.size(), row16 + 1 + c.linesShown + 1);
  }
}

TEST_F(DailyScreen, ControlBytesInNamesAreShownAsQuestionMarks) {
  stats.logins = 1;
  stats.newUsers = 1;
  setName(0, "\x01\x1B[2J\x1F\x7F\x80\xFF ok");
  std::string screen = write();
  // The bytes below 32 and 127 become question marks, while 0x80 and 0xFF pass unchanged, as
  // letters of the code page. Without its escape byte, "[2J" is plain text.
  EXPECT_NE(screen.find("\r\n  ??[2J??\x80\xFF ok\r\n"), std::string::npos);
  // The search starts at 1, so a clear-screen sequence at the very start of the file does not
  // count, only one further in.
  EXPECT_EQ(screen.find("\033[2J", 1), std::string::npos);
}

TEST_F(DailyScreen, EndsWithTheTrailerAndNoLineEnd) {
  for (std::int16_t logins : {0, 5}) {
    SCOPED_TRACE(logins);
    stats.logins = logins;
    std::string screen = write();
    ASSERT_GE(screen.size(), 10u);
    // The two sequences are 4 and 6 bytes long, hence the last 10.
    EXPECT_EQ(screen.substr(screen.size() - 10), "\033[0m\033[255D");
    // The first line feed has to follow a carriage return directly, and the counts below have to
    // agree, so a lone line feed added anywhere shows up.
    EXPECT_EQ(screen.find('\n'), screen.find("\r\n") + 1);
    EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'),
              std::count(screen.begin(), screen.end(), '\r'));
  }
}

TEST_F(DailyScreen, RunningAgainGivesTheSameFile) {
  fillBusyDay(stats);
  std::string first = write();
  EXPECT_EQ(write(), first);
  // The second write replaces the first file, and the listing shows that no temporary file stays
  // beside it.
  EXPECT_EQ(listDirectory(dir.path()), "DAILY.ANS");
}

TEST_F(DailyScreen, OutputThatCannotBeCreatedIsReported) {
  EXPECT_EQ(writeTo(dir.file("missing/DAILY.ANS")), ReplaceStatus::cannotCreate);
  // A directory now holds the output's name, so the file cannot take its place. The listing checks
  // that the failed attempt left nothing else behind.
  ASSERT_EQ(mkdir(dir.file("DAILY.ANS").c_str(), 0755), 0);
  EXPECT_EQ(writeTo(dir.file("DAILY.ANS")), ReplaceStatus::cannotCreate);
  EXPECT_EQ(listDirectory(dir.path()), "DAILY.ANS");
}

}  // namespace
