#include "report/bulletins.h"

#include <gtest/gtest.h>

#include "report/ansi_screen.h"
#include "support/golden.h"

namespace {

constexpr int screenColumns = 79;  // the 80th would wrap on some terminals
constexpr std::size_t screenRows = 24;

// A series whose every figure is as wide as it gets: a BBS of many nodes
// with the widest node numbers, every counter far past what a day holds,
// and callers' names of 200 bytes with control bytes in them.
Report wideReport(const std::vector<int>& nodes, int days) {
  Report report;
  report.today = dayNumber(calendarDateFromYmd(2026, 12, 20));
  report.range = DaySpan{report.today - days, report.today};
  Series series;
  series.label = "BBS";
  series.node = nodes[0];
  series.wholeBbs = nodes.size() > 1;
  series.nodes = nodes;
  series.openHours = static_cast<int>(nodes.size());
  for (int node : nodes)
    series.members.push_back(SeriesNode{node, 1, report.range.first});
  series.today = report.today;
  constexpr std::int64_t huge = 999999999999;
  for (int i = 0; i < 12; ++i)
    callerNumber(report.callers, std::string(190, 'W') + "\033[2J\x01" + std::to_string(i));
  for (int day = report.range.first; day < report.today; ++day) {
    SeriesDay entry{day, Totals{}, {}, {}, {}, {}, {}};
    for (std::int64_t& value : entry.totals.values)
      value = huge;
    entry.totals.calls = huge;
    for (int h = 0; h < hoursPerDay; ++h) {
      entry.totals.callsByHour[h] = huge;
      entry.totals.minutesByHour[h] = huge - h;
    }
    entry.totals.longest = LongestSession{huge, 3, ClockTime{59, 59, 23}, day, -32768};
    for (std::uint32_t c = 0; c < 12; ++c) {
      CallerTotal caller{c, {}};
      caller.figures.fill(huge);
      entry.callers.push_back(caller);
    }
    series.days.push_back(entry);
  }
  report.series.push_back(series);
  // The last callers at their widest: the widest node number, a time of
  // odd bytes, the longest speed the log gives, the fewest minutes.
  for (int i = 0; i < 20; ++i)
    report.lastCalls.push_back(LastCall{-32768, report.today, ClockTime{0, -34, -12},
                                        std::string(190, 'W') + "\033[2J\x01", true, 999999999,
                                        true, -32768});
  return report;
}

// Each line without its colour sequences.
std::vector<std::string> shownLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (const std::string& line : screenLines(bytes)) {
    std::string shown;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // From "\033[37m" this skips the two opening bytes and runs on to the "m", which the outer
      // loop then steps over. An escape byte without "[" stays in the text, where expectOneScreen
      // reports it as a control byte.
      if (line[i] == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
        i += 2;
        while (i < line.size() && !(line[i] >= 0x40 && line[i] <= 0x7E))
          ++i;
        continue;
      }
      shown += line[i];
    }
    lines.push_back(shown);
  }
  return lines;
}

void expectOneScreen(const std::string& bytes) {
  std::vector<std::string> lines = shownLines(bytes);
  EXPECT_LE(lines.size(), screenRows) << readableBytes(bytes);
  // The trailer is ten bytes: four that reset the colours and six that send the cursor to the left
  // edge.
  EXPECT_EQ(bytes.substr(bytes.size() - 10), "\033[0m\033[255D");
  EXPECT_EQ(lines.back(), "");  // the trailer stands on a line of its own
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), static_cast<std::size_t>(screenColumns)) << line;
    // Read as unsigned, the block characters of the upper half count as 128 and more; a signed
    // char would make them negative and fail the check.
    for (unsigned char c : line)
      EXPECT_GE(c, 32) << "a control byte in: " << readableBytes(line);
  }
  // Played on a terminal, nothing wraps and nothing scrolls.
  EXPECT_LE(playAnsi(bytes).rows.size(), screenRows);
}

std::string written(BulletinKind kind, const Report& report, ScratchDir& dir) {
  // The name depends on the kind alone, so a later case in the same directory replaces the file of
  // an earlier one.
  std::string path = dir.file(bulletinKindName(kind).fileName);
  FileError error{};
  EXPECT_EQ(writeBulletin(kind, bulletinInput(report), path.c_str(), error), ReplaceStatus::ok);
  return readFile(path);
}

TEST(Bulletins, EachFitsOneScreenWhateverItsFigures) {
  ScratchDir dir(false);
  struct Case {
    const char* name;
    std::vector<int> nodes;
    int days;
    int leftOut;  // callers left out, each named at length, for the line at the foot
  } cases[] = {
      {"one node, a year of huge days", {-32768}, 400, 0},
      {"forty nodes", std::vector<int>(40, -32768), 40, 0},
      {"a new log: one day", {1, 2}, 1, 0},
      {"no day at all", {7}, 0, 0},
      {"a year of huge days, one caller left out", {-32768}, 400, 1},
      {"forty nodes, callers left out", std::vector<int>(40, -32768), 40, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Report report = wideReport(c.nodes, c.days);
    for (int i = 0; i < c.leftOut; ++i)
      report.leftOut.push_back(std::string(60, 'S') + "\033[2J" + std::to_string(i));
    for (const BulletinKindName& kind : bulletinKinds) {
      SCOPED_TRACE(kind.key);
      expectOneScreen(written(kind.kind, report, dir));
    }
  }
}

TEST(Bulletins, TheBandNamesTheBulletinAndTheLineUnderItTheNodes) {
  ScratchDir dir(false);
  struct Case {
    std::vector<int> nodes;
    const char* subject;
  } cases[] = {
      {{2}, "Statistic of node 2"},
      {{1, 2}, "Statistic of nodes 1 and 2"},
      {{1, 2, 3}, "Statistic of nodes 1, 2 and 3"},
      {std::vector<int>(20, 12345), "Statistic of 20 nodes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    std::vector<std::string> lines =
        screenLines(written(BulletinKind::records, wideReport(c.nodes, 3), dir));
    // Stops the test before the lines below are read by index.
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[0], "\033[2J\033[1;44;36m KELBRO 1.5 for BBBS - Records\033[K");
    EXPECT_EQ(lines[1], " Daily caller statistics for your BBS\033[K\033[0;36;40m");
    // The band fills the lines before this one; the subject is the first thing writeBulletin adds
    // after it.
    EXPECT_EQ(lines[3], c.subject);
  }
}

// Names come out as the daily screen writes new users: control bytes as
// "?", and cut to their column with a mark that shows they go on.
TEST(Bulletins, CallersNamesAreCleanedAndCut) {
  ScratchDir dir(false);
  Report report = wideReport({1}, 3);
  report.callers.names[0] = "Evil\033[2J\x07Name";
  std::string callers = written(BulletinKind::callers, report, dir);
  EXPECT_NE(callers.find("Evil?[2J?Name"), std::string::npos) << readableBytes(callers);
  EXPECT_EQ(callers.find("\033[2J", 4), std::string::npos);
  std::string records = written(BulletinKind::records, report, dir);
  EXPECT_NE(records.find("  by " + std::string(72, 'W') + "\xAF\r\n"), std::string::npos);
  EXPECT_NE(callers.find(" 2. " + std::string(13, 'W') + "\xAF "), std::string::npos)
      << readableBytes(callers);
}

// The widest last callers, byte for byte: every column keeps to its place,
// and a name cut short ends in the mark.
TEST(Bulletins, TheLastCallersAtTheirWidest) {
  ScratchDir dir(false);
  Report report = wideReport({-32768, 1}, 3);
  report.lastCalls[1] = LastCall{1, report.today - 1, ClockTime{0, 5, 9}, "", false, 0, false, 0};
  std::string bytes = written(BulletinKind::lastCallers, report, dir);
  expectOneScreen(bytes);
  expectGolden("bulletin_lastcallers_wide.ans", bytes);
  report.lastCalls.clear();
  EXPECT_NE(written(BulletinKind::lastCallers, report, dir).find(" No calls\r\n"),
            std::string::npos);
}

}  // namespace
