/*
 * Checks the count of list rows read back from a top-days screen, against golden screens,
 * hand-built texts and files on disk. The text tests go through one helper to topDaysListedIn; the
 * last test goes through a path instead.
 */
#include "screens/top_days_listing.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/top_days_screen.h"
#include "support/scratch_dir.h"

namespace {

std::string golden(const char* name) {
  return readFile(std::string(KELBRO_SOURCE_DIR) + "/tests/golden/" + name);
}

int listed(const std::string& text) { return topDaysListedIn(text.data(), text.size()); }

// The writer's title format filled in for 1 July 1995, with each "\n" as CR LF. The colour codes
// and the line end after them belong to the title, so a row can follow directly.
const std::string title = "The most active days since 01.07.95 are:\r\n\033[1m\033[36m\r\n";
const std::string row = "            1. 14.07.95 -  312 minutes = 21% of open hours\r\n";

TEST(TopDaysListing, CountsTheRowsOfTheScreensThisProgramWrites) {
  struct Case {
    const char* golden;
    int rows;
  };
  // The widest values too: five-digit minutes, three-digit and negative
  // percentages.
  const Case cases[] = {
      {"top_days_full.ans", 10}, {"top_days_wide.ans", 3}, {"top_days_empty.ans", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    EXPECT_EQ(listed(golden(c.golden)), c.rows);
  }
}

TEST(TopDaysListing, ATextThatIsNoTopDaysScreenListsNoDays) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The last three texts have a good title, so only the fault in the row can bring the count to 0.
  const Case cases[] = {
      {"empty", ""},
      {"a row without the title", row + row},
      {"the daily screen's minutes",
       "Statistic of node 1\r\n Online time............. 312 minutes = 21% of open hours\r\n"},
      {"a title with its date cut", "The most active days since 01.07.\r\n" + row},
      {"a row with plain line ends", title + "            1. 14.07.95 -  312 minutes = 21% of "
                                             "open hours\n"},
      {"a row cut short", title + "            1. 14.07.95 -  312 minutes = 21%"},
      {"a row with a word for its minutes", title + "            1. 14.07.95 - many minutes = "
                                                    "21% of open hours\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(listed(c.text), 0);
  }
}

// The text holds three rows, but the third stands behind escape codes on its line, so the count
// stops at 2. The heading in front shows that the title need not open the text.
TEST(TopDaysListing, OnlyTheRowsRightUnderTheTitleCount) {
  // Whatever follows the first line that is no row (here the trailer) ends
  // the list.
  EXPECT_EQ(listed("\033[2J heading\r\n" + title + row + row + "\033[0m\033[255D" + row), 2);
}

TEST(TopDaysListing, TheFileIsReadAsAnInput) {
  ScratchDir dir;
  EXPECT_EQ(topDaysScreenDays("MISSING.ANS"), 0);
  writeFile("TOP.ANS", golden("top_days_full.ans"));
  // The same golden screen gives 10 as a text above, so both ways in must agree.
  EXPECT_EQ(topDaysScreenDays("TOP.ANS"), 10);
  // A directory in the screen's place lists nothing, and is not waited on.
  ASSERT_EQ(mkdir("DIR.ANS", 0755), 0);
  EXPECT_EQ(topDaysScreenDays("DIR.ANS"), 0);
}

}  // namespace
