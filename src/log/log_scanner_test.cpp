/*
 * Runs scanLog on logs built in memory as strings and checks the counts it fills in. Small helpers
 * make CR LF lines and whole caller sessions, which the tests join into a log; the scan helper
 * then puts that log through every search method, expects byte-equal records and hands one back. A
 * disagreement between methods marks the test as failed but does not stop it. The read error test
 * alone calls scanLog directly, on a descriptor that cannot be read.
 */
#include "log/log_scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "platform/file_system.h"
#include "support/memory_file.h"

namespace {

// With two characters or more, the date text lets scanLog jump between blocks, so the search
// methods are put to use.
const char* const yesterday = "19th December, 2026";

// Scans `log` with every search method; all must agree.
DayStatistics scan(const std::string& log, ScanStatus* status = nullptr) {
  constexpr std::size_t methods = std::size(allScanMethods);
  DayStatistics results[methods];
  for (std::size_t m = 0; m < methods; ++m) {
    // Each method gets its own file, because a scan reads from the descriptor's current position
    // to the end.
    MemoryFile file(log);
    results[m] = DayStatistics{};
    ScanStatus s = scanLog(file.fd(), yesterday, results[m], allScanMethods[m]);
    // Overwritten on each pass: the caller sees the status of the last method only.
    if (status != nullptr)
      *status = s;
  }
  // Whole records are compared, so a difference in a field the calling test does not look at fails
  // too. The first method in the list is the yardstick.
  for (std::size_t m = 1; m < methods; ++m)
    EXPECT_EQ(std::memcmp(&results[0], &results[m], sizeof results[0]), 0)
        << scanMethodName(allScanMethods[m]) << " disagrees with the plain search";
  return results[methods - 1];
}

// The time must be five characters: with the blank after it, text then begins at column 6, the
// event column.
std::string line(const std::string& text, const char* time = "12:00") {
  return std::string(time) + " " + text + "\r\n";
}

// One caller session of yesterday: connect, date line, login, the given
// event lines, logout at `logout`, separator.
std::string session(const std::string& events, const char* speed = "CONNECT 14400/ARQ/V42BIS",
                    const char* login = "10:00", const char* logout = "10:30") {
  // The date line has to follow the connect line directly, or no block opens. That puts the
  // connect line two reads before the login, well inside the window of ten.
  return line(speed, login) + line(yesterday, login) + line("Login: John Smith", login) + events +
         line("Logout: John Smith", logout) + line("----------------", logout);
}

TEST(LogScanner, OneSessionFillsTheRecord) {
  // Several wordings feed one count: two of these lines make pages and two others chats. Of the
  // two lines about a message only one counts, since a line must hold both texts that
  // entersMessage looks for, byte for byte.
  std::string events =
      line("Downloaded: FILE.ZIP") + line("Uploaded: NEW.ZIP") + line("Opened door LORD") +
      line("New files checked") + line("Chat request") + line("Paged, not answered") +
      line("Chat with SysOp") + line("Chatting with SysOp") + line("Remote is using IEMSI") +
      line("Public message #3 entered") + line("Entered message in area 3") /* no " message " */;
  DayStatistics s = scan(line("noise") + session(events) + line("more noise"));
  EXPECT_EQ(s.logins, 1);
  // Index 8 is the place of 14400 in the speed table.
  EXPECT_EQ(s.loginsBySpeed[8], 1);
  // From the default times of session: 10:00 to 10:30.
  EXPECT_EQ(s.onlineMinutes, 30);
  EXPECT_EQ(s.downloads, 1);
  EXPECT_EQ(s.uploads, 1);
  EXPECT_EQ(s.doorsOpened, 1);
  EXPECT_EQ(s.newFileChecks, 1);
  EXPECT_EQ(s.sysopPages, 2);
  EXPECT_EQ(s.sysopChats, 2);
  EXPECT_EQ(s.iemsiLogins, 1);
  EXPECT_EQ(s.messagesEntered, 1);
  EXPECT_EQ(s.newUsers, 0);
}

TEST(LogScanner, BlockRules) {
  struct Case {
    const char* name;
    std::string log;
    int downloads;
    int messagesEntered = 0;
  };
  // Counts only while a block is open, so the number of downloads tells how many of these lines
  // the scan took to be inside one.
  const std::string dl = line("Downloaded: A.ZIP");
  // In the unclosed block two of the three download lines count: the other day's date does not end
  // the block, and the third line stands after the dashes. The byte 0 case gives its string a
  // length of 14, as the text would otherwise stop at that byte.
  const Case cases[] = {
      {"empty log", "", 0},
      {"events outside blocks count nothing", dl + session("") + dl + line("CONNECT 2400") + dl, 0},
      {"inside a block", session(dl), 1},
      {"date line needs CONNECT at column 6 of the line before",
       line("  CONNECT 2400") + line(yesterday) + dl + line("----------------"), 0},
      {"date line right after a CONNECT line at column 6",
       line("CONNECT 2400") + line(yesterday) + dl + line("----------------"), 1},
      {"another day's date line starts no block",
       line("CONNECT 2400") + line("18th December, 2026") + dl + line("----------------"), 0},
      {"longer separators end a block too",
       line("CONNECT 2400") + line(yesterday) + line("--------------------") + dl, 0},
      {"fifteen dashes do not",
       line("CONNECT 2400") + line(yesterday) + line("---------------") + dl, 1},
      {"unclosed block runs on into other days",
       line("CONNECT 2400") + line(yesterday) + dl + line("CONNECT 2400") +
           line("20th December, 2026") + dl + line("----------------") + dl,
       2},
      {"the date line itself is examined",
       line("CONNECT 2400") + line(std::string(yesterday) + " message x entered") +
           line("----------------"),
       0, 1},
      {"a carriage return inside the date text still makes a date line",
       line("CONNECT 2400") + line("19th Dec\rember, 2026") + dl + line("----------------"), 1},
      {"bytes 26 at the end of the log end it",
       line("CONNECT 2400") + line(yesterday) + "12:00 Downloaded: A\x1A\x1A\x1A", 0},
      {"a byte 26 with text after it is a character of its line",
       line("CONNECT 2400") + line(yesterday) + "\x1A\r\n" + dl +
           line("Downloaded: A caller's name \x1A in it") + line("Downloaded: \x1A\x1A"),
       3},
      {"byte 0 ends a read's text",
       line("CONNECT 2400") + line(yesterday) + dl + line(std::string("Downl\0oaded: B", 14)) +
           line("----------------"),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayStatistics s = scan(c.log);
    EXPECT_EQ(s.downloads, c.downloads);
    EXPECT_EQ(s.messagesEntered, c.messagesEntered);
  }
}

TEST(LogScanner, LastLineWithoutLineEndIsNotExamined) {
  std::string open =
      line("CONNECT 2400", "10:00") + line(yesterday, "10:00") + line("Login: Ann", "10:00");
  // Without a line feed the read meets the end of the file and the loop stops before examining it,
  // so the logout is lost. With one, 10:00 to 10:20 gives 20 minutes.
  EXPECT_EQ(scan(open + "10:20 Logout: Ann").onlineMinutes, 0);
  EXPECT_EQ(scan(open + "10:20 Logout: Ann\n").onlineMinutes, 20);
}

TEST(LogScanner, ConnectSpeedOfALogin) {
  struct Case {
    const char* name;
    std::string before;  // lines between the connect line and the login
    const char* connect;
    int index;  // -1: no speed counted
  };
  const Case cases[] = {
      {"14400 two lines back", "", "CONNECT 14400/ARQ/V42BIS", 8},
      {"115200", "", "CONNECT 115200", 19},
      {"speed outside the table", "", "CONNECT 64000", -1},
      {"12000 counts once, as 12000", "", "CONNECT 12000/ARQ", 7},
      {"24000 counts once, as 24000", "", "CONNECT 24000", 12},
      {"1200 at the end of the line", "", "CONNECT 1200", 2},
      {"zero", "", "CONNECT 0", 0},
      {"nine lines back",
       std::string() + line("a") + line("b") + line("c") + line("d") + line("e") + line("f") +
           line("g"),
       "CONNECT 9600", 6},
      {"ten lines back is too far",
       std::string() + line("a") + line("b") + line("c") + line("d") + line("e") + line("f") +
           line("g") + line("h"),
       "CONNECT 9600", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The date line stands between the connect line and the login, so the
    // connect line is at least two reads back.
    std::string log = line(c.connect) + line(yesterday) + c.before + line("Login: X") +
                      line("Logout: X", "12:10") + line("----------------");
    DayStatistics s = scan(log);
    // Summed over the whole table, so that a speed counted twice shows up, such as 12000 also
    // taken for the 1200 it begins with.
    int counted = 0;
    for (int i = 0; i < connectSpeedCount; ++i)
      counted += s.loginsBySpeed[i];
    EXPECT_EQ(s.logins, counted);
    // A login whose speed is not found is left out of logins altogether, so index -1 expects 0
    // although the log holds a login.
    EXPECT_EQ(s.logins, c.index < 0 ? 0 : 1);
    if (c.index >= 0) {
      EXPECT_EQ(s.loginsBySpeed[c.index], 1);
    }
    EXPECT_EQ(s.onlineMinutes, 10);  // minutes count with or without a speed
  }
}

TEST(LogScanner, ConnectOnlyInLineOneOrAtAnotherColumnCountsNoSpeed) {
  std::string start = line("CONNECT 2400") + line(yesterday);
  // These nine lines put the opening connect line at least twelve reads before the login, out of
  // the window, so only the connect line added below could give a speed.
  for (int i = 0; i < 9; ++i)
    start += line("filler");
  EXPECT_EQ(scan(start + line("CONNECT 9600") + line("Login: X")).logins, 0);
  EXPECT_EQ(scan(start + line("  CONNECT 2400") + line("x") + line("Login: Y")).logins, 0);
  EXPECT_EQ(scan(start + line("CONNECT 2400") + line("x") + line("Login: Y")).logins, 1);
}

// Only the distance of two reads drops the second line: neighbours both count, and so do lines
// three apart.
TEST(LogScanner, IemsiLinesTwoApartCountOnce) {
  std::string start = line("CONNECT 2400") + line(yesterday);
  std::string remote = line("Remote is using FrontDoor");
  EXPECT_EQ(scan(start + remote + remote).iemsiLogins, 2);
  EXPECT_EQ(scan(start + remote + line("x") + remote).iemsiLogins, 1);
  EXPECT_EQ(scan(start + remote + line("x") + line("y") + remote).iemsiLogins, 2);
}

TEST(LogScanner, NewUserNames) {
  std::string start = line("CONNECT 2400") + line(yesterday);
  // This login line ends in a bare line feed, unlike those made by line, and the name must still
  // come out without its line end.
  DayStatistics s = scan(start + "12:05 Login: John Smith\n" + line("New user, welcome"));
  EXPECT_EQ(s.newUsers, 1);
  EXPECT_STREQ(s.newUserNames[0], "John Smith");
  EXPECT_STREQ(s.newUserNames[1], "");

  // A name of 60 characters is cut to 34.
  std::string longName(60, 'L');
  s = scan(start + line("Login: " + longName) + line("New user,"));
  EXPECT_EQ(std::string(s.newUserNames[0]), std::string(34, 'L'));

  // The text fills columns 0 to 11, short of column 13 where a name begins; the user is still
  // counted, with an empty name.
  s = scan(start + line("Login:") + line("New user,"));  // 14 characters: no name
  EXPECT_EQ(s.newUsers, 1);
  EXPECT_STREQ(s.newUserNames[0], "");

  std::string many = start;
  for (int i = 0; i < 105; ++i)
    many += line("Login: User" + std::to_string(i)) + line("New user,");
  s = scan(many);
  // Every new user is counted, and names are stored in the order of the logins: the one at index
  // 99 is User99.
  EXPECT_EQ(s.newUsers, 105);
  EXPECT_STREQ(s.newUserNames[99], "User99");
}

// A logout at an earlier clock time than its login belongs to the next day: 23:30 to 00:15 is 30 +
// 15 = 45 minutes.
TEST(LogScanner, LoginTimeCarriesOverBlocksAndNeedsALogin) {
  std::string block = line("CONNECT 2400", "09:00") + line(yesterday, "09:00");
  // A logout before any login adds nothing.
  EXPECT_EQ(scan(block + line("Logout: X", "09:30")).onlineMinutes, 0);
  // A logout pairs with the latest login, even one in an earlier block.
  std::string log = block + line("Login: X", "09:00") + line("----------------") + block +
                    line("Logout: X", "09:45") + line("----------------");
  // The only login is at 09:00 in the first block, and the dashes and the second opening do not
  // clear it.
  EXPECT_EQ(scan(log).onlineMinutes, 45);
  // Across midnight.
  EXPECT_EQ(scan(block + line("Login: X", "23:30") + line("Logout: X", "00:15")).onlineMinutes, 45);
}

TEST(LogScanner, LongLinesAreExaminedAsSeveralReads) {
  // 300 characters and a line end: a read of 254 and one of 47.  The second
  // read starts at character 254, so an event text placed at its column 6
  // is recognised, and the window moves by two.
  std::string longLine = std::string("12:00 ") + std::string(254, 'x');
  // Character 254 is column 0 of the second read. The stamp and blank take its columns 0 to 5, so
  // the text appended next lands on column 6.
  longLine.replace(254, 6, "12:00 ");
  longLine += "Downloaded: Z";
  // 300 - 254 leaves 46 characters, which with the line end make the read of 47.
  longLine.resize(300, 'y');
  // Counted in lines, the connect line is nine before the login and would still give a speed; the
  // long line's two reads make it ten.
  std::string log = line("CONNECT 9600") + line(yesterday) + longLine + "\r\n" + line("a") +
                    line("b") + line("c") + line("d") + line("e") + line("f") + line("Login: X") +
                    line("----------------");
  DayStatistics s = scan(log);
  EXPECT_EQ(s.downloads, 1);
  // The connect line is ten reads back from the login: too far.
  EXPECT_EQ(s.logins, 0);
}

TEST(LogScanner, BlocksAcrossBufferRefills) {
  // Sessions placed around the scanner's buffer size, with noise between.
  std::string noise;
  // More than the 256 KiB buffer, so the longest cut below can be taken from it, and the copy
  // after the session needs further refills.
  while (noise.size() < 300 * 1024)
    noise += line("Mailer: polling 2:280/1, nothing to send");
  // The session starts at at + 2 and is 155 bytes long. Around offset 262144, the buffer size, it
  // lies wholly before, has its date line cut, has its connect line cut, or begins just after.
  for (std::size_t at : {256 * 1024 - 200, 256 * 1024 - 40, 256 * 1024 - 3, 256 * 1024 + 10}) {
    SCOPED_TRACE(at);
    // The cut can fall inside a noise line, so a line end is added to let the connect line start a
    // line of its own.
    std::string log = noise.substr(0, at) + "\r\n" + session(line("Downloaded: A")) + noise;
    DayStatistics s = scan(log);
    EXPECT_EQ(s.downloads, 1);
    EXPECT_EQ(s.logins, 1);
  }
}

TEST(LogScanner, ReadErrorIsReported) {
  // A folder opens, but cannot be read.
  int fd = fsOpenRead(".");
  // Stops the test here, since without a descriptor the scan below would prove nothing about
  // reading a folder.
  ASSERT_GE(fd, 0);
  DayStatistics s{};
  // This is the form that picks the fastest method itself. The record is not checked, as it means
  // nothing after a read error.
  EXPECT_EQ(scanLog(fd, yesterday, s), ScanStatus::readError);
  fsClose(fd);
}

}  // namespace
