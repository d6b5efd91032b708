/*
 * Checks the text helpers, the half-line bar chart and the reading of bulletin words, mostly with
 * tables of cases. Each loop puts its case into SCOPED_TRACE, so a failure tells which row it came
 * from. The expected strings hold raw code page 437 bytes and colour sequences, so they are
 * compared byte for byte.
 */
#include "report/bulletin_text.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/calendar.h"
#include "report/block_chart.h"
#include "report/bulletin_kinds.h"
#include "report/number_text.h"

namespace {

// A figure never takes more columns than its field, however large.
TEST(BulletinText, NumbersKeepToTheirColumns) {
  // The rows sit on both sides of a step: 99999 fits 6 columns with its comma but needs "99k" in
  // 5. The largest 64-bit value runs through all the suffixes to "9E".
  struct Case {
    std::int64_t value;
    int width;
    const char* fitted;
  } cases[] = {
      {0, 5, "    0"},
      {874, 5, "  874"},
      {9999, 5, " 9999"},
      {99999, 6, "99,999"},
      {99999, 5, "  99k"},
      {1234567, 8, "   1234k"},
      {1234567, 9, "1,234,567"},
      {100000, 5, " 100k"},
      {123456789, 5, " 123M"},
      {2147483647, 4, "  2G"},
      {std::numeric_limits<std::int64_t>::max(), 3, " 9E"},
      {-5, 3, " -5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(fittedNumber(c.value, c.width), c.fitted);
    std::string shortened = shortNumber(c.value, c.width);
    EXPECT_LE(shortened.size(), static_cast<std::size_t>(c.width));
    // The shortened text must end exactly where the fitted one ends, which shows that the two
    // functions agree and that the blanks are on the left.
    EXPECT_EQ(std::string(c.fitted).find(shortened) + shortened.size(),
              std::string(c.fitted).size());
  }
}

// One rule for the page and the bulletins: a comma between groups of
// three digits from five digits on.
TEST(BulletinText, LargeNumbersAreGroupedByThousands) {
  struct Case {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {874, "874"},
      {1174, "1174"},
      {9999, "9999"},
      {10000, "10,000"},
      {63893, "63,893"},
      {123456, "123,456"},
      {1234567, "1,234,567"},
      {-1234, "-1234"},
      {-12345, "-12,345"},
      {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  // The smallest 64-bit value is among the cases because its sign cannot simply be turned: the
  // positive counterpart does not fit the type.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(groupedNumber(c.value), c.text);
  }
}

TEST(BulletinText, DatesNamesAndLabelsAsTheDailyScreensWriteThem) {
  EXPECT_EQ(shortDate(dayNumber(calendarDateFromYmd(2026, 12, 9))), "09.12.26");
  EXPECT_EQ(shortDate(dayNumber(calendarDateFromYmd(2000, 1, 1))), "01.01.00");
  // A cut name keeps width - 1 bytes and the mark, so width 10 leaves "A very lo" and byte AF. A
  // name of exactly the width is not cut.
  struct Case {
    std::string name;
    std::size_t width;
    std::string shown;
  } names[] = {
      {"Anna Lind", 20, "Anna Lind"},
      {"\033[5mBlink", 20, "?[5mBlink"},
      {"Bj\x94rn\x7F", 20, "Bj\x94rn?"},  // code page 437 stays, DEL does not
      {"A very long caller name indeed", 10, "A very lo\xAF"},
      {"Exactly ten", 11, "Exactly ten"},
      {"", 20, "(no name)"},
  };
  for (const Case& c : names) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(screenName(c.name, c.width), c.shown);
  }
  EXPECT_EQ(dottedLabel("Busiest day"), " Busiest day.............");
  EXPECT_EQ(dottedLabel("Most new users in a day"), " Most new users in a day.");
  EXPECT_EQ(padded("abc", 5), "abc  ");
  EXPECT_EQ(padded("abcdef", 3), "abc");
}

TEST(BlockChart, BarsInHalfLinesTheMarkedOneWhite) {
  // Two lines: four half-line steps against the highest value, 8.
  BlockChart chart{{8, 4, 3, 1, 0}, 2, 1, 1, 1};
  struct Case {
    std::int64_t value;
    int steps;
  } steps[] = {{8, 4}, {4, 2}, {3, 2}, {1, 1}, {0, 0}, {-2, 0}};
  // Against a highest value of 8, two lines give value * 4 / 8 steps: 3 comes to 1.5 and is
  // expected as 2, 1 comes to 0.5 and is expected as 1, so a small value still shows. Zero and
  // negative values get no step.
  for (const Case& c : steps) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(blockSteps(c.value, 8, 2), c.steps);
  }
  std::vector<std::string> lines = blockChartLines(chart);
  ASSERT_EQ(lines.size(), 2u);
  // Just the bar of 8 has more than two steps and reaches the upper line; no blanks follow it.
  EXPECT_EQ(lines[0], "\xDB");
  // The marked bar is switched to white and back to cyan around its block. The value 1 shows as a
  // lower half block, and the bar of 0 leaves nothing at the end of the line.
  EXPECT_EQ(lines[1], "\xDB \033[37m\xDB \033[36m\xDB \xDC");
  EXPECT_EQ(blockChartLines(BlockChart{{0, 0}, 3, 2, 1, -1}),
            (std::vector<std::string>{"", "", ""}));
}

TEST(BulletinKinds, WordsChooseBulletinsAndTheirNames) {
  // In rows that are no bulletin the kind and the file name are fillers and are not compared.
  // "records=" is accepted with an empty name, which checkBulletinChoices refuses later, and
  // "Hours" shows that case counts.
  struct Case {
    const char* word;
    bool bulletin;
    BulletinKind kind;
    const char* fileName;
  } cases[] = {
      {"hours", true, BulletinKind::hours, "HOURS.ANS"},
      {"days=DAYS.ANS", true, BulletinKind::days, "DAYS.ANS"},
      {"topdays", true, BulletinKind::topDays, "TOPBBS.ANS"},
      {"records=", true, BulletinKind::records, ""},
      {"node1.cfg", false, BulletinKind::hours, ""},
      {"Hours", false, BulletinKind::hours, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    BulletinChoice choice;
    ASSERT_EQ(readBulletinWord(c.word, choice), c.bulletin);
    if (c.bulletin) {
      EXPECT_EQ(choice.kind, c.kind);
      EXPECT_EQ(choice.fileName, c.fileName);
    }
  }
  EXPECT_EQ(checkBulletinChoices(allBulletins()), "");
  struct Wrong {
    std::vector<BulletinChoice> choices;
    const char* error;
  } wrong[] = {
      {{{BulletinKind::hours, ""}}, "the bulletin hours needs a plain file name, not \"\""},
      {{{BulletinKind::hours, "../X.ANS"}}, "needs a plain file name"},
      {{{BulletinKind::hours, ".."}}, "needs a plain file name"},
      {{{BulletinKind::days, "A.ANS"}, {BulletinKind::days, "B.ANS"}}, "is named twice"},
      {{{BulletinKind::days, "A.ANS"}, {BulletinKind::hours, "A.ANS"}},
       "two bulletins would be written to A.ANS"},
  };
  for (const Wrong& w : wrong) {
    SCOPED_TRACE(w.error);
    // Looks for the text anywhere in the message, so a row may give just the part that matters.
    EXPECT_NE(checkBulletinChoices(w.choices).find(w.error), std::string::npos)
        << checkBulletinChoices(w.choices);
  }
}

}  // namespace
