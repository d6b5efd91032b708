/*
 * Checks shownText against a table of raw bytes, form and expected text, with rows for the edges
 * of the control ranges and for the letters beside them, then what shownName gives for an empty
 * name.
 */
#include "report/report_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every form keeps a name's letters and turns each byte a terminal could
// take for a control into something it shows.
TEST(ReportText, NoControlByteReachesATerminal) {
  struct Case {
    const char* name;
    std::string fromLog;
    TextForm form;
    std::string shown;
  };
  // Some literals are split because a hex escape takes every hex digit after it: "\x9B2J" would be
  // read as \x9B2, too large for a char.
  const Case cases[] = {
      {"ASCII as it is", "Ann Lee", TextForm::bytes, "Ann Lee"},
      {"C0 and DEL", "a\033[2Jb\x7F\x01", TextForm::bytes, "a?[2Jb??"},
      {"C1 on a terminal that is not UTF-8: CSI and OSC",
       "x\x9B"
       "2Jy\x9D"
       "0;t\x07",
       TextForm::bytes, "x?2Jy?0;t?"},
      {"the edges of C1", "\x7F\x80\x9F\xA0", TextForm::bytes, "???\xA0"},
      {"the upper half above C1 as it is", "M\xE1ller \xC9\xCD", TextForm::bytes,
       "M\xE1ller \xC9\xCD"},
      {"a code page 437 letter in C1 on a bulletin",
       "Bj\x94rn \x9B"
       "5m",
       TextForm::codePage437Screen,
       "Bj\x94rn \x9B"
       "5m"},
      {"C0 on a bulletin", "a\033[5mb", TextForm::codePage437Screen, "a?[5mb"},
      {"C1 as its code page 437 letters in UTF-8", "Bj\x94rn\x9B", TextForm::utf8,
       "Bj\xC3\xB6rn\xC2\xA2"},
      {"C0 as the PC's symbols in UTF-8", "\033", TextForm::utf8, "\xE2\x86\x90"},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message; EXPECT_EQ lets the remaining rows run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shownText(c.fromLog, c.form), c.shown);
  }
  EXPECT_EQ(shownName("", TextForm::bytes), "(no name)");
}

}  // namespace
