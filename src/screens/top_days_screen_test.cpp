/*
 * Checks the top-days screen by writing it to a scratch directory and reading the bytes back.
 * Whole screens are compared with golden files, while smaller tests look at the title, single list
 * lines, the trailer and failed output. They share a fixture whose record the tests fill before
 * calling its write helpers.
 */
#include "screens/top_days_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/golden.h"

namespace {

// GoogleTest builds a new fixture for each test, so entries set in one never show up in another;
// the list starts with zero minutes everywhere.
class TopDaysScreen : public ::testing::Test {
 protected:
  TopDaysScreen() {
    topDays.firstDate = {1, 7, 95};
    topDays.lastRunDate = {14, 7, 95};
  }

  ReplaceStatus writeTo(const std::string& path) {
    FileError error{};
    return writeTopDaysScreen(path.c_str(), nodeNumber, topDays, error);
  }

  std::string write() {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(writeTo(dir.file("TOPDAYS.ANS")), ReplaceStatus::ok);
    return readFile(dir.file("TOPDAYS.ANS"));
  }

  void setEntry(int k, std::int16_t minutes, std::int16_t busy, CalendarDate date) {
    topDays.minutes[k] = minutes;
    topDays.busyPercent[k] = busy;
    topDays.dates[k] = date;
  }

  // The list lines only: those that follow the title's bold switch.
  std::vector<std::string> listLines() {
    std::vector<std::string> lines = screenLines(write());
    std::vector<std::string> list;
    for (const std::string& line : lines)
      if (line.find(" minutes = ") != std::string::npos)
        list.push_back(line);
    return list;
  }

  ScratchDir dir{false};
  std::int16_t nodeNumber = 12;
  TopDaysFile topDays{};
};

TEST_F(TopDaysScreen, FullList) {
  const std::int16_t minutes[topDaysCount] = {1310, 1205, 998, 720, 650, 312, 200, 200, 57, 5};
  for (int k = 0; k < topDaysCount; ++k)
    setEntry(k, minutes[k], static_cast<std::int16_t>(minutes[k] / 14),
             {static_cast<std::uint8_t>(k * 3 + 1), static_cast<std::uint8_t>(k + 3), 99});
  // Year byte 100 must print as 00. The same row has 5 minutes, and 5 / 14 gives 0 percent: only
  // zero minutes hide a row, not a zero percentage.
  topDays.dates[9] = {1, 1, 100};
  expectGolden("top_days_full.ans", write());
}

TEST_F(TopDaysScreen, NewHistoryWithoutMinutesHasOnlyTheTitle) {
  topDays = TopDaysFile{};
  topDays.firstDate = {14, 7, 95};
  topDays.lastRunDate = {14, 7, 95};
  expectGolden("top_days_empty.ans", write());
}

// 12345 is one digit wider than its four-column field and 857 one wider than its two, so that row
// grows by two characters. -3 still fits in two.
TEST_F(TopDaysScreen, WideValuesPushTheLineRight) {
  setEntry(0, 12345, 857, {31, 12, 128});
  setEntry(1, 9999, 100, {9, 9, 99});
  setEntry(2, 1, -3, {29, 2, 100});
  expectGolden("top_days_wide.ans", write());
}

TEST_F(TopDaysScreen, TitleNamesTheFirstDate) {
  std::string screen = write();
  EXPECT_NE(screen.find("Statistic of node 12\r\n\r\n"
                        "The most active days since 01.07.95 are:\r\n\033[1m\033[36m\r\n"),
            std::string::npos);
}

TEST_F(TopDaysScreen, ListLines) {
  struct Case {
    int position;
    std::int16_t minutes;
    std::int16_t busy;
    CalendarDate date;
    const char* line;
  } cases[] = {
      {0, 312, 21, {14, 7, 95}, "            1. 14.07.95 -  312 minutes = 21% of open hours"},
      {9, 5, 0, {1, 1, 100}, "           10. 01.01.00 -    5 minutes =  0% of open hours"},
      {4, 77, 3, {5, 6, 128}, "            5. 05.06.28 -   77 minutes =  3% of open hours"},
      {1, 10000, 100, {1, 2, 3}, "            2. 01.02.03 - 10000 minutes = 100% of open hours"},
      {2, 60, -4, {1, 2, 96}, "            3. 01.02.96 -   60 minutes = -4% of open hours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Without this the rows of earlier cases would stay in the record and the count of one line
    // would fail.
    topDays = TopDaysFile{};
    setEntry(c.position, c.minutes, c.busy, c.date);
    std::vector<std::string> lines = listLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.line);
  }
}

TEST_F(TopDaysScreen, PlaceNumbersArePositionsNotLineCounts) {
  setEntry(0, 300, 20, {1, 7, 95});
  setEntry(2, 100, 6, {3, 7, 95});
  std::vector<std::string> lines = listLines();
  ASSERT_EQ(lines.size(), 2u);
  // Eleven spaces, a two-column number and the point make the 14 characters compared.
  EXPECT_EQ(lines[0].substr(0, 14), "            1.");
  EXPECT_EQ(lines[1].substr(0, 14), "            3.");
}

TEST_F(TopDaysScreen, EndsWithTheTrailerAndNoLineEnd) {
  std::string screen = write();
  // Guards the subtraction below, which would wrap round on a shorter screen. The two codes take 4
  // and 6 bytes.
  ASSERT_GE(screen.size(), 10u);
  EXPECT_EQ(screen.substr(screen.size() - 10), "\033[0m\033[255D");
}

TEST_F(TopDaysScreen, OutputThatCannotBeCreatedKeepsTheOldFile) {
  // A directory under the output's own name blocks the first write; a missing parent directory
  // blocks the second.
  ASSERT_EQ(mkdir(dir.file("TOPDAYS.ANS").c_str(), 0755), 0);
  EXPECT_EQ(writeTo(dir.file("TOPDAYS.ANS")), ReplaceStatus::cannotCreate);
  EXPECT_EQ(writeTo(dir.file("missing/TOPDAYS.ANS")), ReplaceStatus::cannotCreate);
  // The blocking directory must be the sole entry left, so neither attempt may leave a partly
  // written file behind.
  EXPECT_EQ(listDirectory(dir.path()), "TOPDAYS.ANS");
}

}  // namespace
