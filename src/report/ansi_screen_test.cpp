/*
 * Checks the way from ANSI bytes to cells to HTML, together with the code page 437 mapping used
 * for the characters. Short inputs go through playAnsi in a table, each judged by one row's text
 * and the style of its first cell. The later tests compare a complete HTML result and play a
 * stored daily screen.
 */
#include "report/ansi_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "report/code_page_437.h"
#include "support/scratch_dir.h"

namespace {

// Returns the raw code page bytes, not UTF-8, so the length equals the number of cells and erased
// cells appear as spaces.
std::string textOf(const std::vector<ScreenCell>& cells) {
  std::string text;
  for (const ScreenCell& cell : cells)
    text += static_cast<char>(cell.byte);
  return text;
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
    // The cast makes the trace print a number; as an unsigned char the byte would print as a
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
  // Only the first cell's style is compared, so the reset case looks at A and shows that a later
  // reset leaves cells already written alone. In the erase case 2 letters and 78 blanks fill the
  // 80 columns.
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
    // A fatal check, because the next line indexes this row; the check for an empty row below
    // guards cells[0] in the same way.
    ASSERT_GT(screen.rows.size(), c.row);
    const std::vector<ScreenCell>& cells = screen.rows[c.row];
    EXPECT_EQ(textOf(cells), c.text);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells[0].style.foreground, c.styleOfFirst.foreground);
    EXPECT_EQ(cells[0].style.background, c.styleOfFirst.background);
    EXPECT_EQ(cells[0].style.bold, c.styleOfFirst.bold);
  }
}

TEST(AnsiScreen, HtmlEscapesTheTextAndNamesTheColours) {
  // All the characters share one style, so a single span is expected, and bold cyan gives 6 + 8 =
  // 14 for its class.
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
  // Without this flag the test would pass when no row matched, as the checks inside the loop would
  // never run.
  bool found = false;
  for (const std::vector<ScreenCell>& row : screen.rows) {
    std::string text = textOf(row);
    // rfind with position 0 tests for a prefix. A match also means the row has a cell 1, the first
    // letter after the leading blank.
    if (text.rfind(" Logins yesterday", 0) == 0) {
      found = true;
      EXPECT_TRUE(row[1].style.bold);
      EXPECT_EQ(row[1].style.foreground, 6);
      EXPECT_EQ(row[1].style.background, 0);
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
