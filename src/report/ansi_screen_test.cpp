/*
 * Holds the code page 437 table, the ANSI player and the HTML writer to known results. Most tests
 * play a string of bytes with playAnsi, turn a row of the resulting cells back into text with
 * textOf and compare it, with tables of named cases for ordinary and for extreme input. The last
 * two tests about the daily screen work on whole files instead, one a stored golden screen and one
 * freshly written by writeDailyScreen. Sizes are asserted before rows and cells are indexed, so
 * that a short screen fails the test rather than reading out of range.
 */
#include "report/ansi_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "report/code_page_437.h"
#include "screens/daily_screen.h"
#include "support/scratch_dir.h"

namespace {

// The bytes stay in code page 437 and the blanks are kept, so a comparison also sees cells that
// were filled by erasing or by moving the cursor.
std::string textOf(const std::vector<ScreenCell>& cells) {
  std::string text;
  for (const ScreenCell& cell : cells)
    text += static_cast<char>(cell.byte);
  return text;
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i)
    out += piece;
  return out;
}

TEST(CodePage437, MapsThePcCharactersToUnicode) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  } cases[] = {
      {'A', "A"},
      {' ', " "},
      {0xFE, "\xE2\x96\xA0"},  // the console square
      {0xC4, "\xE2\x94\x80"},
      {0xDB, "\xE2\x96\x88"},
      {0xB0, "\xE2\x96\x91"},
      {0x81, "\xC3\xBC"},  // u with diaeresis
      {0xE1, "\xC3\x9F"},  // sharp s
      {0x01, "\xE2\x98\xBA"},
      {0x7F, "\xE2\x8C\x82"},
      {0x00, " "},
  };
  for (const Case& c : cases) {
    // The cast makes a failure print the byte as a number; many of these have no printable
    // character.
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_STREQ(codePage437Utf8(c.byte), c.utf8);
  }
  EXPECT_EQ(codePage437ToUtf8("\xC9\xCD\xBB"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
}

TEST(AnsiScreen, PlaysTextColoursAndCursorMoves) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t row;
    std::string text;
    CellStyle styleOfFirst;
  };
  // The expected texts follow from the grid's 80 columns. Erasing after "AB" fills the other 78
  // cells with blue blanks; moving back 255 from column 3 stops at column 0, so X replaces the a;
  // and of 81 letters the last one wraps to row 1.
  const Case cases[] = {
      {"plain text", "Hello", 0, "Hello", {7, 0, false}},
      {"CR LF starts a new row", "one\r\ntwo", 1, "two", {7, 0, false}},
      {"a colour and bold", "\033[1;44;36mX", 0, "X", {6, 4, true}},
      {"reset", "\033[1;31mA\033[0mB", 0, "AB", {1, 0, true}},
      {"erase to the end of the line fills the background",
       "\033[44mAB\033[K",
       0,
       "AB" + std::string(78, ' '),
       {7, 4, false}},
      {"the cursor back to the line's start", "abc\033[255DX", 0, "Xbc", {7, 0, false}},
      {"erase the screen", "junk\033[2Jclean", 0, "clean", {7, 0, false}},
      {"an unknown sequence is passed over", "a\033[?25lb", 0, "ab", {7, 0, false}},
      {"text past column 80 wraps", std::string(81, 'x'), 1, "x", {7, 0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnsiScreen screen = playAnsi(c.bytes);
    ASSERT_GT(screen.rows.size(), c.row);
    const std::vector<ScreenCell>& cells = screen.rows[c.row];
    EXPECT_EQ(textOf(cells), c.text);
    // An empty row has no first cell to look at. The style is compared for that cell alone, so the
    // reset case shows that A keeps its colour but not what B gets.
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells[0].style.foreground, c.styleOfFirst.foreground);
    EXPECT_EQ(cells[0].style.background, c.styleOfFirst.background);
    EXPECT_EQ(cells[0].style.bold, c.styleOfFirst.bold);
  }
}

TEST(AnsiScreen, HtmlEscapesTheTextAndNamesTheColours) {
  // Bold adds 8 to the foreground, so cyan 6 becomes class f14. All the characters share one style
  // and therefore one span, and byte FE comes out as the three UTF-8 bytes of the square.
  std::string html = ansiScreenHtml(playAnsi("\033[1;36m<b>&\"\xFE"));
  EXPECT_EQ(html,
            "<pre class=\"ansi\"><span class=\"f14 b0\">&lt;b&gt;&amp;&quot;\xE2\x96\xA0</span>\n"
            "</pre>");
  EXPECT_NE(ansiScreenCss().find(".ansi .f14{color:#55ffff}"), std::string::npos);
}

// The daily screen as a caller sees it: the heading band blue across the
// whole width, the figures in bright cyan on black.
TEST(AnsiScreen, TheDailyScreenLooksAsOnATerminal) {
  std::string bytes = readFile(std::string(KELBRO_SOURCE_DIR) + "/tests/golden/daily_busy_day.ans");
  AnsiScreen screen = playAnsi(bytes);
  ASSERT_GT(screen.rows.size(), 10u);
  const std::vector<ScreenCell>& band = screen.rows[0];
  ASSERT_EQ(band.size(), 80u);
  EXPECT_EQ(textOf(band).substr(0, 21), " KELBRO 1.5 for BBBS ");
  for (const ScreenCell& cell : band)
    EXPECT_EQ(cell.style.background, 4);
  // Without this flag the test would pass unnoticed if no row began with the label.
  bool found = false;
  for (const std::vector<ScreenCell>& row : screen.rows) {
    std::string text = textOf(row);
    if (text.rfind(" Logins yesterday", 0) == 0) {
      found = true;
      // Column 0 is a blank, so cell 1 holds the label's first letter.
      EXPECT_TRUE(row[1].style.bold);
      EXPECT_EQ(row[1].style.foreground, 6);
      EXPECT_EQ(row[1].style.background, 0);
    }
  }
  EXPECT_TRUE(found);
}

// Screens shaped to make the page large: each is played within the grid,
// and whatever it asks for lands where a terminal would put it.
TEST(AnsiScreen, ACraftedScreenStaysWithinTheGrid) {
  const std::size_t lastRow = ansiScreenRows - 1;
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t row;   // where `text` is, or past the screen for none
    std::string text;  // the row's text
  };
  // Counts are capped at 9999 while they are read, so 4294967297, which is 1 in 32 bits, still
  // moves to the last row instead of down by one. The million letters fill exactly 12,500 rows of
  // 80, which puts "end" at the start of a row of its own.
  const Case cases[] = {
      {"cursor down, again and again", repeated("\033[9999B", 100000) + "X", lastRow, "X"},
      {"cursor down past any number", "\033[" + std::string(5000, '9') + "BX", lastRow, "X"},
      {"a count beyond 32 bits", "\033[4294967297BX", lastRow, "X"},
      {"a position far off the grid", "\033[99999;99999HX", lastRow, std::string(79, ' ') + "X"},
      {"a position of thousands of digits each",
       "\033[" + std::string(3000, '7') + ";" + std::string(3000, '7') + "HX", lastRow,
       std::string(79, ' ') + "X"},
      {"cursor right past the edge", "\033[9999CX", 0, std::string(79, ' ') + "X"},
      {"cursor up and left past the edges", "ab\r\n\033[9999A\033[9999DX", 0, "Xb"},
      {"line feeds scroll, the last rows stay", repeated("\n", 100000) + "last", lastRow, "last"},
      {"numbered lines scroll off the top",
       [] {
         std::string bytes;
         // The line feed after 999 leaves an empty row below it, so the 200 rows kept are 801 to
         // 999 and that empty one, with 801 on top.
         for (int i = 0; i < 1000; ++i)
           bytes += std::to_string(i) + "\r\n";
         return bytes;
       }(),
       0, "801"},
      {"one line of a million bytes wraps and scrolls", std::string(1000000, 'w') + "end", lastRow,
       "end"},
      {"erase to the end of every row, far down",
       repeated("\033[44m\033[9999B\033[K\033[9999A\033[K", 50000), 0, std::string(80, ' ')},
      {"thousands of parameters", "\033[" + repeated("1;", 100000) + "31mR", 0, "R"},
      {"a sequence that never ends", "\033[" + repeated("1;", 100000), 9999, ""},
      {"the screen erased again and again", repeated("junk\n\033[2J", 100000) + "clean", 0,
       "clean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnsiScreen screen = playAnsi(c.bytes);
    // At 200 rows of 80 columns a screen has at most 16,000 cells, so the limit of 1 << 20 bytes
    // on the HTML below allows about 65 bytes a cell, even when neighbours differ in style and
    // each needs its own span.
    EXPECT_LE(screen.rows.size(), static_cast<std::size_t>(ansiScreenRows));
    for (const std::vector<ScreenCell>& row : screen.rows)
      ASSERT_LE(row.size(), static_cast<std::size_t>(ansiScreenWidth));
    // The unfinished sequence names row 9999 because it puts nothing on the screen. For a case
    // that does expect text, a missing row fails in the else branch.
    if (c.row < screen.rows.size())
      EXPECT_EQ(textOf(screen.rows[c.row]), c.text);
    else
      EXPECT_EQ(c.text, "") << "the screen has " << screen.rows.size() << " rows";
    // However its cells are coloured, the page's text stays bounded.
    EXPECT_LT(ansiScreenHtml(screen).size(), std::size_t{1} << 20);
  }
}

// The longest screen the nightly runs write, the daily one with a row for
// every connect speed and every new user's name, fits the grid whole: its
// heading is still on the first row and the last name on the screen.
TEST(AnsiScreen, TheLongestDailyScreenFitsTheGrid) {
  DayStatistics stats{};
  for (int i = 0; i < connectSpeedCount; ++i)
    stats.loginsBySpeed[i] = 100;
  // Kept equal to the sum of the logins by speed set above, so that the figures agree with each
  // other.
  stats.logins = 100 * connectSpeedCount;
  stats.onlineMinutes = 1400;
  stats.newUsers = maxNewUserNames;
  for (int i = 0; i < maxNewUserNames; ++i)
    std::snprintf(stats.newUserNames[i], newUserNameSize, "%033d", i);
  ScratchDir dir(false);
  FileError error{};
  ASSERT_EQ(writeDailyScreen(dir.file("DAILY.ANS").c_str(), 1, 24, stats, error),
            ReplaceStatus::ok);
  AnsiScreen screen = playAnsi(readFile(dir.file("DAILY.ANS")));
  // Strictly fewer rows than the grid: the screen scrolls only from its last row, so a screen that
  // never reached that row has lost nothing off the top.
  ASSERT_LT(screen.rows.size(), static_cast<std::size_t>(ansiScreenRows));
  EXPECT_EQ(textOf(screen.rows[0]).substr(0, 21), " KELBRO 1.5 for BBBS ");
  bool lastName = false;
  // The names are numbers padded to 33 digits, so the hundredth, number 99, is 31 zeros and "99".
  // The comparison takes in the whole row, with its two leading blanks and nothing after the name.
  for (const std::vector<ScreenCell>& row : screen.rows)
    lastName |= textOf(row) == "  " + std::string(31, '0') + "99";
  EXPECT_TRUE(lastName);
}

}  // namespace
