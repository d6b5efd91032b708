/*
 * Tests the daily update at two levels: the walk over the ten entries in memory, from a table of
 * cases, and the whole update against a real file in a scratch directory. Records are compared by
 * their encoded bytes, so unused entries have to match too. The file tests go through one helper
 * that folds the update's result into a single outcome, and then look at what it left behind: the
 * file's bytes, the record in memory or the names in the directory.
 */
#include "history/top_days.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/history_bytes.h"

#include "support/scratch_dir.h"

namespace {

constexpr CalendarDate yesterday{14, 7, 95};

std::string bytesOf(const TopDaysFile& topDays) { return encodedBytes(topDays); }

bool sameRecord(const TopDaysFile& a, const TopDaysFile& b) { return bytesOf(a) == bytesOf(b); }

// The example history: a first run on 15 July 1995 with 312 minutes, 21 %.
std::string exampleBytes() { return historyBytes(yesterday, yesterday, {{312, 21, yesterday}}); }

// The walk, on lists described by their minutes.  Entry k of a list starts
// with the date k+1.1.95 and busy percentage k+10, so each can be followed
// as it moves.
constexpr int yesterdayEntry = -1;
// Both markers are negative, so neither can be taken for an index 0 to 9 into the old list.
constexpr int emptyEntry = -2;

TopDaysFile listOf(const std::int16_t (&minutes)[topDaysCount]) {
  TopDaysFile topDays{};
  topDays.firstDate = {1, 1, 95};
  // The day before yesterday, so a lastRunDate that was not moved on shows.
  topDays.lastRunDate = {13, 7, 95};
  // The first 0 ends the list: {300, 200, 100} fills three entries and leaves the other seven all
  // zero, which is how an unused entry looks.
  for (int k = 0; k < topDaysCount && minutes[k] != 0; ++k) {
    topDays.minutes[k] = minutes[k];
    topDays.busyPercent[k] = static_cast<std::int16_t>(k + 10);
    topDays.dates[k] = {static_cast<std::uint8_t>(k + 1), 1, 95};
  }
  return topDays;
}

TEST(EnterDay, WalksTheListByMinutesAndDates) {
  struct Case {
    const char* what;
    std::int16_t minutes[topDaysCount];
    int specialAt;  // an entry given a special date, or -1
    CalendarDate special;
    std::int16_t onlineMinutes;
    int result[topDaysCount];  // entry k of the old list, or yesterday, or empty
  };
  constexpr int Y = yesterdayEntry;
  constexpr int E = emptyEntry;
  // The cases with a special date turn on where the walk stops. With 250 minutes against {300,
  // 200, 100} the new day's place is entry 1. Yesterday's date at entry 0 or 1 is met by then and
  // keeps the day out; at entry 2 it lies beyond the stop, and the day ends up listed twice.
  const Case cases[] = {
      {"into an empty list", {}, -1, {}, 312, {Y, E, E, E, E, E, E, E, E, E}},
      {"a day without minutes is not entered", {}, -1, {}, 0, {E, E, E, E, E, E, E, E, E, E}},
      {"nor a day of negative minutes", {}, -1, {}, -5, {E, E, E, E, E, E, E, E, E, E}},
      {"ties go after the older entries",
       {300, 200, 200, 100},
       -1,
       {},
       200,
       {0, 1, 2, Y, 3, E, E, E, E, E}},
      {"full list, equal to the last: not entered",
       {500, 450, 400, 350, 300, 250, 200, 150, 100, 50},
       -1,
       {},
       50,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"full list, one more than the last: replaces it",
       {500, 450, 400, 350, 300, 250, 200, 150, 100, 50},
       -1,
       {},
       51,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, Y}},
      {"full list, busiest of all: the last drops out",
       {500, 450, 400, 350, 300, 250, 200, 150, 100, 50},
       -1,
       {},
       501,
       {Y, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"already listed where it would go: the date test comes first",
       {300, 200, 100},
       1,
       yesterday,
       250,
       {0, 1, 2, E, E, E, E, E, E, E}},
      {"already listed above its place: not entered again",
       {300, 200, 100},
       0,
       yesterday,
       250,
       {0, 1, 2, E, E, E, E, E, E, E}},
      {"listed below its place: entered again",
       {300, 200, 100},
       2,
       yesterday,
       250,
       {0, Y, 1, 2, E, E, E, E, E, E}},
      {"the same day a year earlier is another day",
       {300, 200, 100},
       2,
       {14, 7, 94},
       150,
       {0, 1, Y, 2, E, E, E, E, E, E}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TopDaysFile before = listOf(c.minutes);
    // Has to come before `expected` is built from `before`, so that the special date moves along
    // with its entry.
    if (c.specialAt >= 0)
      before.dates[c.specialAt] = c.special;
    TopDaysFile expected{};
    expected.firstDate = before.firstDate;
    // Expected in every case, also where the day itself is not entered.
    expected.lastRunDate = yesterday;
    // An empty place takes neither branch and keeps the zeros of `expected`, so nothing may be
    // left behind in an entry that is not in use.
    for (int k = 0; k < topDaysCount; ++k) {
      if (c.result[k] == Y) {
        expected.minutes[k] = c.onlineMinutes;
        // Outside the 10 to 19 of the old entries, so a percentage taken from the wrong day shows.
        expected.busyPercent[k] = -7;
        expected.dates[k] = yesterday;
      } else if (c.result[k] >= 0) {
        expected.minutes[k] = before.minutes[c.result[k]];
        expected.busyPercent[k] = before.busyPercent[c.result[k]];
        expected.dates[k] = before.dates[c.result[k]];
      }
    }
    TopDaysFile after = before;
    enterDay(after, yesterday, c.onlineMinutes, -7);
    EXPECT_TRUE(sameRecord(after, expected));
  }
}

// Runs in a fresh current directory, where the history file lies.
class UpdateTopDays : public ::testing::Test {
 protected:
  // What the run makes of the update: the file entered, left as it was, or
  // refused for how it was found.
  enum class Outcome { updated, alreadyGenerated, damaged, readFailed, notWritten };

  // The order of the questions matters: a read that went wrong is told first, and an absent file
  // is no such case, as it goes on to be updated or not written.
  Outcome update(std::int16_t onlineMinutes, std::int16_t busyPercent) {
    stats.onlineMinutes = onlineMinutes;
    stats.busyPercent = busyPercent;
    TopDaysUpdate result = updateTopDays(fileName.c_str(), yesterday, stats, topDays);
    if (result.read == HistoryRead::damaged)
      return Outcome::damaged;
    if (result.read == HistoryRead::failed)
      return Outcome::readFailed;
    // Asked before `written`, which is ok as well when nothing needed writing; the other way round
    // a skipped update would pass for a made one.
    if (result.alreadyGenerated)
      return Outcome::alreadyGenerated;
    return result.written == ReplaceStatus::ok ? Outcome::updated : Outcome::notWritten;
  }

  ScratchDir dir;
  DayStatistics stats{};
  TopDaysFile topDays{};
  const std::string fileName = "TOPDAY07.KEL";
};

TEST_F(UpdateTopDays, StartsANewHistoryWhenThereIsNoFile) {
  ASSERT_EQ(update(312, 21), Outcome::updated);
  EXPECT_EQ(readFile(fileName), exampleBytes());
  EXPECT_EQ(bytesOf(topDays), exampleBytes());
  // The history is the only name in the directory, so no helper file of the writing stays behind.
  EXPECT_EQ(listDirectory(dir.path()), fileName);
}

TEST_F(UpdateTopDays, NewHistoryOfADayWithoutMinutesHasNoEntries) {
  ASSERT_EQ(update(0, 0), Outcome::updated);
  std::string expected(topDaysFileSize, '\0');
  // The bytes 14, 7, 95 for both dates. The literal holds no zero byte, so all six are taken; the
  // other 70 stay zero.
  expected.replace(0, 6, "\x0E\x07\x5F\x0E\x07\x5F");
  EXPECT_EQ(readFile(fileName), expected);
}

TEST_F(UpdateTopDays, EntersYesterdayIntoAnExistingHistory) {
  TopDaysFile old{};
  old.firstDate = {1, 7, 95};
  old.lastRunDate = {13, 7, 95};
  old.minutes[0] = 100;
  old.busyPercent[0] = 7;
  old.dates[0] = {13, 7, 95};
  writeFile(fileName, bytesOf(old));
  ASSERT_EQ(update(312, 21), Outcome::updated);
  TopDaysFile expected = old;
  // The expected record comes from enterDay itself, whose rules the table above checks. What
  // counts here is that the update applies them to the record it read, and that the file and
  // `topDays` agree.
  enterDay(expected, yesterday, 312, 21);
  EXPECT_EQ(readFile(fileName), bytesOf(expected));
  EXPECT_TRUE(sameRecord(topDays, expected));
}

TEST_F(UpdateTopDays, SecondRunForTheSameDayLeavesTheFileByteForByte) {
  // Bytes beyond the record are not the history's, and stay too.
  std::string before = exampleBytes() + "trailing bytes";
  writeFile(fileName, before);
  // Other figures than the 312 and 21 in the file, so entering the day a second time would change
  // the bytes.
  ASSERT_EQ(update(500, 40), Outcome::alreadyGenerated);
  EXPECT_EQ(readFile(fileName), before);
  EXPECT_EQ(bytesOf(topDays), exampleBytes());
}

TEST_F(UpdateTopDays, LongerFileIsReadForItsFirstRecordAndRewrittenToOne) {
  TopDaysFile old{};
  old.firstDate = {1, 7, 95};
  old.lastRunDate = {13, 7, 95};
  // 126 bytes in all. The last run is the day before yesterday, so the update is not skipped and
  // has to write the file anew, without the 50 extra bytes.
  writeFile(fileName, bytesOf(old) + std::string(50, '\x7F'));
  ASSERT_EQ(update(312, 21), Outcome::updated);
  std::string after = readFile(fileName);
  ASSERT_EQ(after.size(), topDaysFileSize);
  // The first date is kept from the old file, while the last run date after it moves on from 13 to
  // 14 July.
  EXPECT_EQ(after.substr(0, 3), std::string("\x01\x07\x5F"));
  EXPECT_EQ(after.substr(3, 3), std::string("\x0E\x07\x5F"));
}

TEST_F(UpdateTopDays, ShorterFileIsDamagedAndLeftAsItIs) {
  // An empty file counts as damaged, not as absent, which would start a new history over it; the
  // largest size, 75, is a single byte short.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, topDaysFileSize - 1}) {
    SCOPED_TRACE(size);
    std::string before = exampleBytes().substr(0, size);
    writeFile(fileName, before);
    EXPECT_EQ(update(312, 21), Outcome::damaged);
    EXPECT_EQ(readFile(fileName), before);
    EXPECT_EQ(listDirectory(dir.path()), fileName);
  }
}

TEST_F(UpdateTopDays, FileThatCannotBeReadIsNotReplacedByANewHistory) {
  // A directory under the file's name exists but cannot be read as a file, whatever rights the
  // user running the test has. That makes the read fail without the history being absent.
  ASSERT_EQ(mkdir(fileName.c_str(), 0755), 0);
  EXPECT_EQ(update(312, 21), Outcome::readFailed);
  EXPECT_EQ(listDirectory(dir.path()), fileName);
  // Nothing was put inside the directory either.
  EXPECT_EQ(listDirectory(dir.file(fileName)), "");
}

TEST_F(UpdateTopDays, BusyPercentBeyondEightBitsReachesTheFileWhole) {
  // 333 is 0x14D; cut to eight bits it would come back as 0x4D, or 77. The percentage of entry 0
  // stands at offset 26, low byte first.
  ASSERT_EQ(update(312, 333), Outcome::updated);
  std::string bytes = readFile(fileName);
  EXPECT_EQ(static_cast<unsigned char>(bytes[26]), 0x4D);
  EXPECT_EQ(static_cast<unsigned char>(bytes[27]), 0x01);
}

}  // namespace
