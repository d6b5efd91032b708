#include "driver/configuration.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"

namespace {

Configuration readFrom(const std::string& text) {
  ScratchDir dir;
  writeFile("KELBRO.CFG", text);
  Configuration config{};
  EXPECT_EQ(readConfiguration("KELBRO.CFG", config), ConfigStatus::ok);
  return config;
}

std::string nineLines(const std::string& line1, const std::string& line2, const std::string& line8,
                      const char* end = "\r\n") {
  return line1 + end + line2 + end + "C:\\BBS\\LOGS\\" + end + "NODE2.LOG" + end + "DAILY.ANS" +
         end + "TOPDAYS.ANS" + end + end + line8 + end + end;
}

TEST(Configuration, ReadsTheNinePositionalLines) {
  for (const char* end : {"\r\n", "\n"}) {
    SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
    Configuration c = readFrom(nineLines("2", "C:\\BBS\\SCREENS", "18", end));
    EXPECT_EQ(c.nodeNumber, 2);
    EXPECT_STREQ(c.outputDir, "C:\\BBS\\SCREENS\\");
    EXPECT_STREQ(c.logDir, "C:\\BBS\\LOGS\\");
    EXPECT_STREQ(c.logFileName, "NODE2.LOG");
    EXPECT_STREQ(c.dailyScreenName, "DAILY.ANS");
    EXPECT_STREQ(c.topDaysScreenName, "TOPDAYS.ANS");
    EXPECT_EQ(c.openHours, 18);
  }
}

TEST(Configuration, NumberRule) {
  struct Case {
    const char* line;
    int openHours;
  };
  const Case cases[] = {
      {"24", 24}, {"18 hours", 18}, {"none", 0}, {"256", 0}, {"280", 24},       {"  +7x", 7},
      {"-1", -1}, {"\t12", 12},     {"", 0},     {"- 5", 0}, {"4294967297", 1},  // wraps like any
                                                                                 // other number:
                                                                                 // low eight bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(readFrom(nineLines("1", "x", c.line)).openHours, c.openHours);
  }
  EXPECT_EQ(readFrom(nineLines("  7   first node", "x", "1")).nodeNumber, 7);
  EXPECT_EQ(readFrom(nineLines("65537", "x", "1")).nodeNumber, 1);
  EXPECT_EQ(readFrom(nineLines("-3", "x", "1")).nodeNumber, -3);
}

TEST(Configuration, DirectoriesGetTheirSeparator) {
  struct Case {
    const char* line;
    const char* dir;
  };
  const Case cases[] = {
      {"C:\\BBS\\LOGS", "C:\\BBS\\LOGS\\"},
      {"C:\\BBS\\LOGS\\", "C:\\BBS\\LOGS\\"},
      {"D:", "D:"},
      {"", ""},
      {"   ", ""},
      {"/srv/bbs/screens/", "/srv/bbs/screens/"},
      {"/srv/bbs/screens", "/srv/bbs/screens\\"},
      {"C:\\SCREENS   where the screens go", "C:\\SCREENS\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_STREQ(readFrom(nineLines("1", c.line, "1")).outputDir, c.dir);
  }
}

TEST(Configuration, WordsStopAtWhiteSpaceAndStayWhole) {
  std::string longName(200, 'N');
  std::string text = "1\n.\n.\n" + longName + " remark\nDAILY STAT.ANS\n\tTOP.ANS\t#\n\n5\n\n";
  Configuration c = readFrom(text);
  EXPECT_EQ(std::string(c.logFileName), longName);
  EXPECT_STREQ(c.dailyScreenName, "DAILY");
  EXPECT_STREQ(c.topDaysScreenName, "TOP.ANS");
}

TEST(Configuration, DosTextRules) {
  // Carriage returns vanish wherever they stand; bytes 26 at the end of the
  // file end it, and one with anything else after it is a character.
  Configuration c = readFrom("1\r\nLO\rGS\n.\nA\n\r\rB\nC\n\n12\x1A\n99\n");
  EXPECT_STREQ(c.outputDir, "LOGS\\");
  EXPECT_STREQ(c.dailyScreenName, "B");
  EXPECT_EQ(c.openHours, 12);
  Configuration kept = readFrom("1\n.\n.\nA\nB\nC\n\x1A\n12\n\n");
  EXPECT_EQ(kept.openHours, 12);
  Configuration word = readFrom(
      "1\n.\n.\nA\x1A"
      "B\nB\nC\n\n12\n\n");
  EXPECT_STREQ(word.logFileName,
               "A\x1A"
               "B");
  Configuration cut = readFrom("1\n.\n.\nA\nB\nC\n\n12\x1A\x1A\x1A");
  EXPECT_EQ(cut.openHours, 12);
  Configuration short8 = readFrom(
      "1\n.\n.\nA\nB\nC\n\n\x1A\x1A"
      "12\n\n");
  EXPECT_EQ(short8.openHours, 0);
}

TEST(Configuration, LongLineShiftsTheLinesAfterIt) {
  // 254 characters fill one read; the rest of the line is read as line 3.
  std::string line2(254, 'D');
  Configuration c = readFrom("1\n" + line2 + "EXTRA\nLOGS\nLOG\nDAILY\nTOP\n\n24\n\n");
  EXPECT_EQ(std::string(c.outputDir), line2 + "\\");
  EXPECT_STREQ(c.logDir, "EXTRA\\");
  EXPECT_STREQ(c.logFileName, "LOGS");
  EXPECT_STREQ(c.dailyScreenName, "LOG");
  EXPECT_STREQ(c.topDaysScreenName, "DAILY");
  EXPECT_EQ(c.openHours, 0);  // the eighth read is the empty line meant as line 7
}

// Windows editors put a UTF-8 byte-order mark in front of the text; left
// there it would hide the node number from the number rule.
TEST(Configuration, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  Configuration c = readFrom("\xEF\xBB\xBF" + nineLines("7", "OUT", "18"));
  EXPECT_EQ(c.nodeNumber, 7);
  EXPECT_STREQ(c.outputDir, "OUT\\");
  // Only in front of the first line: anywhere else the bytes are text.
  Configuration later = readFrom(nineLines("7", "\xEF\xBB\xBFOUT", "18"));
  EXPECT_STREQ(later.outputDir, "\xEF\xBB\xBFOUT\\");
}

// Text that the number rule passes over where the sysop most likely meant
// something else; a remark after a blank is no such text.
TEST(Configuration, NumberLinesWorthAWordAreNoted) {
  struct Case {
    const char* line8;
    NumberNote::Kind kind;
  } cases[] = {
      {"18", NumberNote::none},
      {"18 hours", NumberNote::none},
      {"", NumberNote::none},
      {"none", NumberNote::none},
      {"8:00-23:00", NumberNote::textAfterNumber},
      {"24h", NumberNote::textAfterNumber},
      {"open 18", NumberNote::noNumberFirst},
      {"Node 3", NumberNote::noNumberFirst},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line8);
    ScratchDir dir;
    writeFile("KELBRO.CFG", nineLines("1", "OUT", c.line8));
    Configuration config{};
    ConfigReport report{};
    ASSERT_EQ(readConfiguration("KELBRO.CFG", config, report), ConfigStatus::ok);
    EXPECT_EQ(report.openHours.kind, c.kind);
    EXPECT_EQ(report.openHours.line, 8);
    EXPECT_STREQ(report.openHours.text, c.line8);
    EXPECT_EQ(report.nodeNumber.kind, NumberNote::none);
  }
}

TEST(Configuration, MissingLinesKeepTheirStartingValues) {
  Configuration c = readFrom("3\nOUT\nLOGS");  // last line without a line end still counts
  EXPECT_EQ(c.nodeNumber, 3);
  EXPECT_STREQ(c.logDir, "LOGS\\");
  EXPECT_STREQ(c.logFileName, "");
  EXPECT_EQ(c.openHours, 0);
  Configuration empty = readFrom("");
  EXPECT_EQ(empty.nodeNumber, 0);
  EXPECT_STREQ(empty.outputDir, "");
}

TEST(Configuration, UnreadableFilesAreRefused) {
  ScratchDir dir;
  Configuration c{};
  EXPECT_EQ(readConfiguration("MISSING.CFG", c), ConfigStatus::cannotOpen);
  // A directory opens but cannot be read.
  EXPECT_EQ(readConfiguration(".", c), ConfigStatus::cannotOpen);
}

TEST(WithTrailingBackslash, OnlyBackslashColonAndSlashCountAsEndings) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"", ""},     {"A", "A\\"}, {"A\\", "A\\"},
                        {"D:", "D:"}, {"A/", "A/"}, {"C:\\BBS/", "C:\\BBS/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    char dir[configTextSize] = {};
    std::snprintf(dir, sizeof dir, "%s", c.in);
    withTrailingBackslash(dir);
    EXPECT_STREQ(dir, c.out);
  }
}

}  // namespace
