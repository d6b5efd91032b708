// The scan of every day's figures against the daily scan: for every day D of
// many generated and random logs, the record equals scanLog's with
// yesterday = D, counter by counter and name by name, with every method;
// and what the report adds to it equals a literal model of its definitions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "figures/all_days_figures_scanner.h"
#include "log/log_scanner.h"
#include "support/differential_logs.h"
#include "support/figure_model.h"
#include "support/memory_file.h"
#include "support/scan_report.h"
#include "support/tricky_log.h"

namespace {

constexpr int trickyLogCount = sanitizedBuild ? 500 : 3000;
// The extras' model reads the whole log once per day: a few days of each
// generated log are enough to catch a rule gone wrong.
constexpr int generatedDaysModelled = 6;

// The exact reads, then each search method.
struct Method {
  const char* name;
  // When true, scanFigures calls scanDayFiguresByReads and never looks at method; the plain in the
  // first entry of allMethods only fills the field.
  bool byReads;
  ScanMethod method;
};

std::vector<Method> allMethods() {
  std::vector<Method> methods{{"exact reads", true, ScanMethod::plain}};
  for (ScanMethod method : allScanMethods) {
    if (scanMethodAvailable(method))
      methods.push_back(Method{scanMethodName(method), false, method});
  }
  return methods;
}

// The status goes back to the caller unchecked, and after a failed scan the returned figures must
// not be compared, which is why mismatch looks at the status first.
LogFigures scanFigures(const std::string& bytes, const Method& method, const FigureOptions& options,
                       ScanStatus& status) {
  MemoryFile log(bytes);
  LogFigures figures;
  status = method.byReads ? scanDayFiguresByReads(log.fd(), options, figures)
                          : scanDayFigures(log.fd(), options, nullptr, method.method, figures);
  return figures;
}

// The reference for one day. A status other than ok is recorded as a test failure but does not
// stop the test, so the statistics are returned and compared all the same.
DayStatistics dailyScan(const std::string& bytes, const std::string& dateText) {
  MemoryFile log(bytes);
  DayStatistics stats{};
  EXPECT_EQ(scanLog(log.fd(), dateText.c_str(), stats), ScanStatus::ok);
  return stats;
}

// The pointer leads into figures.days, so it holds only while that vector lives unchanged. Null
// means the scan kept no record for the day, which is a normal answer: mismatch compares an empty
// record instead.
const DayFigures* findDay(const LogFigures& figures, int day) {
  for (const DayFigures& d : figures.days) {
    if (d.day == day)
      return &d;
  }
  return nullptr;
}

struct Check {
  // Goes to the scan's options and to the model, but not to dailyScan, which takes no names: the
  // counters compared with scanLog must therefore still include these callers, and only the extras
  // show what was left out.
  std::vector<std::string> leftOut;
  int daysModelled;  // how many days the extras' model is asked about; -1 for all
};

// Empty when, with every method, every day agrees with the daily scan and
// the modelled days with the model.
std::string mismatch(const std::string& bytes, std::set<int> days, const Check& check) {
  // Each method scans before the first day is compared, so that days can gather what they all
  // report. methods and byMethod share their indexes: the figures at m belong to the method at m.
  FigureOptions options;
  options.leftOut = check.leftOut;
  std::vector<Method> methods = allMethods();
  std::vector<LogFigures> byMethod;
  for (const Method& method : methods) {
    ScanStatus status;
    byMethod.push_back(scanFigures(bytes, method, options, status));
    if (status != ScanStatus::ok)
      return std::string(method.name) + ": readError\n";
    // A day that some method reports but the caller did not list is checked too. Without this, a
    // record made up for a date the log never opens would pass unseen.
    for (const DayFigures& d : byMethod.back().days)
      days.insert(d.day);
  }
  std::string report;
  int modelled = 0;
  // Used for a day without a record, which thus agrees only if the daily scan counted nothing for
  // it either.
  const DayFigures none{};
  for (int day : days) {
    std::string dateText = textOf(day);
    DayStatistics expected = dailyScan(bytes, dateText);
    // The set runs in ascending order, so a limit of 3 models the three earliest days. The days
    // beyond the limit are still compared with the daily scan.
    bool model = check.daysModelled < 0 || modelled < check.daysModelled;
    ModelExtras extras;
    if (model) {
      extras = modelExtras(bytes, dateText, check.leftOut);
      ++modelled;
    }
    for (std::size_t m = 0; m < byMethod.size(); ++m) {
      const DayFigures* found = findDay(byMethod[m], day);
      DayStatistics got;
      fillDayStatistics(found != nullptr ? *found : none, got);
      std::string differences = statisticsDifferences(expected, got);
      if (model)
        differences +=
            extrasDifferences(extras, found != nullptr ? *found : none, byMethod[m].callers);
      if (!differences.empty())
        report += std::string(methods[m].name) + ", " + dateText + ":\n" + differences;
    }
  }
  return report;
}

// Reports a log's differences as one failure, cut to 6000 characters and followed by the log, and
// lets the test go on; the result tells a loop whether to count a failure or stop.
bool agrees(const std::string& bytes, const std::set<int>& days, const Check& check,
            const std::string& label) {
  std::string differences = mismatch(bytes, days, check);
  if (differences.empty())
    return true;
  ADD_FAILURE() << label << " (" << bytes.size() << " bytes)\n"
                << differences.substr(0, 6000) << "the log:\n"
                << printableLog(bytes, 6000);
  return false;
}

// The name on the first "Login:" line, to leave out: a caller the log
// surely has.
std::string firstCaller(const std::string& bytes) {
  // In "10:00 Login: Ann" with a line end after it, at is 6, the name starts 7 further on at 13,
  // and end is 16, which leaves 16 - 6 - 7 = 3 characters.
  std::size_t at = bytes.find("Login: ");
  if (at == std::string::npos)
    return "";
  std::size_t end = bytes.find_first_of("\r\n", at);
  std::string name =
      bytes.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
  std::size_t last = name.find_last_not_of(' ');
  return last == std::string::npos ? "" : name.substr(name.find_first_not_of(' '), last + 1);
}

struct FixedCase {
  const char* name;
  std::string log;
  std::vector<std::string> leftOut;
};

// Logs for the rules one by one, and for what random logs seldom reach.
TEST(ReportFiguresDifferential, FixedLogsAgree) {
  // Has neither a CONNECT nor a date line, so a case must put both before it to give it a day.
  // Ann's 10:01 to 10:31 is a session of 30 minutes, with one download and one message inside.
  const std::string session =
      "10:01 Login: Ann Lee\r\n10:02 Downloaded: A.ZIP\r\n"
      "10:03 Public message #1 entered\r\n10:31 Logout: Ann Lee\r\n";
  // The repeat counts must stay large enough to pass the limits: 30 sessions of 00:00 to 23:59
  // make 30 * 1439 = 43170 minutes, and 33000 downloads are more than 32767. Where a day joins
  // later, 600 logouts 59 minutes before their login come to -35400 for the 18th, while the 19th
  // sees just the ten later sessions, 14390 minutes, so one total shared by both days would be
  // wrong.
  const FixedCase cases[] = {
      {"empty log", "", {}},
      {"one block", connectLine + dateLine(d19) + session + separatorLine, {}},
      {"one block, its caller left out",
       connectLine + dateLine(d19) + session + separatorLine,
       {"Ann Lee"}},
      {"an unclosed block runs on into the next day's block",
       connectLine + dateLine(d18) + session + connectLine + dateLine(d19) +
           "00:10 Login: Bo\r\n00:12 Uploaded: B\r\n00:40 Logout: Bo\r\n" + separatorLine,
       {}},
      {"a day opened again goes on under its earlier login until the next one",
       connectLine + dateLine(d19) + "09:00 Login: Ann\r\n" + separatorLine + connectLine +
           dateLine(d18) + "09:10 Login: Bo\r\n" + separatorLine + connectLine + dateLine(d19) +
           "09:20 Downloaded: X\r\n" + "09:30 Logout: Ann\r\n" + separatorLine,
       {}},
      {"without lines of dashes every block stays open",
       connectLine + dateLine(d18) + "10:00 Login: A\r\n10:10 Logout: A\r\n" + connectLine +
           dateLine(d19) + "11:00 Login: B\r\n11:30 Logout: B\r\n" + connectLine + dateLine(d20) +
           "12:00 Logout: C\r\n12:00 Login: C\r\n13:00 Logout: C\r\n12:30 Opened door\r\n",
       {"B"}},
      {"open days saturate together",
       connectLine + dateLine(d18) + connectLine + dateLine(d19) +
           repeated("00:00 Login: A\r\n23:59 Logout: A\r\n", 30),
       {}},
      {"a day that joins later saturates on its own count",
       connectLine + dateLine(d18) + repeated("10:59 Login: A\r\n10:00 Logout: A\r\n", 600) +
           connectLine + dateLine(d19) + repeated("00:00 Login: A\r\n23:59 Logout: A\r\n", 10),
       {}},
      {"counters stop at 32767 in every open day",
       connectLine + dateLine(d18) + "12:00 Login: A B\r\n" + connectLine + dateLine(d19) +
           repeated("12:01 Downloaded: X\r\n", 33000),
       {}},
      {"a hundred and more new users, names uncut",
       connectLine + dateLine(d19) +
           repeated("12:00 Login: " + std::string(50, 'n') + "\r\n12:00 New user, from Oulu\r\n",
                    120),
       {}},
      {"speeds the table does not hold, and none",
       "10:00 CONNECT 45333/ARQ\r\n" + dateLine(d19) + "10:00 Login: A\r\n" +
           "10:00 CONNECT 64000\r\n" + dateLine(d19) + "10:00 Login: B\r\n" + "10:00 CONNECT\r\n" +
           dateLine(d19) + "10:00 Login: C\r\n" + connectLine + dateLine(d19) +
           repeated("10:00 Checking user file...\r\n", 9) + "10:00 Login: D\r\n",
       {}},
      {"a session past midnight spreads into the next day's first hours",
       connectLine + dateLine(d19) + "23:30 Login: A\r\n01:15 Logout: A\r\n" + separatorLine,
       {}},
      {"a logout before its login counts back, and spreads nothing",
       connectLine + dateLine(d19) + "10:30 Login: A\r\n10:15 Logout: A\r\n" + separatorLine,
       {}},
      {"IEMSI twice, two reads apart, in a second day's block",
       connectLine + dateLine(d18) + connectLine + dateLine(d19) +
           "10:00 Remote is using IEMSI\r\n" + "10:00 x\r\n10:00 Remote is using ANSI\r\n" +
           separatorLine,
       {}},
      {"a left-out caller's rows of every kind, also before the next login",
       connectLine + dateLine(d19) +
           "10:00 Login: Sys Op\r\n10:01 Chat with SysOp\r\n10:02 New files checked\r\n"
           "10:03 New user, from Oulu\r\n10:04 Paged, not\r\n10:05 Logout: Sys Op\r\n" +
           separatorLine + connectLine + dateLine(d19) +
           "10:10 Remote is using IEMSI\r\n10:11 Opened door\r\n10:12 Login: Ann\r\n"
           "10:13 Downloaded: A\r\n10:20 Logout: Ann\r\n" +
           separatorLine,
       {"Sys Op"}},
      {"a day under a left-out caller beside a day under nobody",
       connectLine + dateLine(d18) + "10:00 Login: Sys Op\r\n" + connectLine + dateLine(d19) +
           "10:01 Uploaded: X\r\n10:02 Logout: Sys Op\r\n10:03 Login: Bo\r\n"
           "10:04 Chatting with SysOp\r\n10:09 Logout: Bo\r\n10:10 Login: Sys Op\r\n"
           "10:12 Downloaded: Y\r\n10:30 Logout: Sys Op\r\n" +
           separatorLine,
       {"Sys Op"}},
      {"a new user on the line after the date line",
       connectLine + dateLine(d19) + "10:00 New user, from Oulu\r\n" + separatorLine,
       {}},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.name);
    agrees(c.log, datesInLog(c.log), Check{c.leftOut, -1}, c.name);
  }
}

// A block opened by a date in the second read of a long line, its first
// read a CONNECT line: the walk over the buffer must not pass over the line
// wherever it begins in a step of 64 bytes.
TEST(ReportFiguresDifferential, DatesInTheSecondReadOfALongLineAgree) {
  // The CONNECT text is 18 characters and the blanks 236, so the date begins at byte 254 of the
  // line, where the second read starts. Changing either length moves the date off that place, and
  // the test no longer reaches its case.
  const std::string longLine =
      "10:00 CONNECT 9600" + std::string(236, ' ') + "10:00 19th December, 2026\r\n";
  const std::string rest = repeated("11:00 x\r\n", 3) + "11:00 Login: A\r\n11:20 Logout: A\r\n";
  // The x bytes and their line feed put the long line at offsets 1 to 141, which covers each
  // position in a step of 64 at least twice.
  for (std::size_t pad = 0; pad <= 140; ++pad) {
    SCOPED_TRACE("after " + std::to_string(pad) + " bytes");
    std::string log = std::string(pad, 'x') + "\n" + longLine + rest;
    if (!agrees(log, {dayOf(d19)}, Check{{}, 1}, "long line"))
      break;
  }
}

TEST(ReportFiguresDifferential, RandomTrickyLogsAgree) {
  int failures = 0;
  for (std::uint64_t seed = 1; seed <= trickyLogCount && failures < 3; ++seed) {
    // The seed is 64 bits wide, so the product does not wrap; sizes run from 200 to 9199 bytes,
    // and seed 1 gives 200 + 2761 = 2961.
    std::size_t size = 200 + static_cast<std::size_t>(seed * 2654435761u % 9000);
    TrickyLog log = trickyLog(seed, size);
    std::set<int> days = datesInLog(log.bytes);
    // This day is asked for even if no date line in the log names it, so a day without a record
    // can be tested as well.
    days.insert(dayOf(log.dateText));
    Check check{{}, -1};
    if (seed % 3 == 0)
      check.leftOut.push_back(firstCaller(log.bytes));
    if (!agrees(log.bytes, days, check, "tricky log seed " + std::to_string(seed)))
      ++failures;
  }
}

TEST(ReportFiguresDifferential, BlocksAcrossBufferBoundariesAgree) {
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    // From 1126400 to 2047999 bytes, so each log is longer than 1 MiB; seed 1 gives 1126400 +
    // 227761 = 1354161.
    std::size_t size = (1100u << 10) + static_cast<std::size_t>(seed * 2654435761u % (900u << 10));
    TrickyLog log = boundaryLog(seed, size);
    std::set<int> days = datesInLog(log.bytes);
    days.insert(dayOf(log.dateText));
    agrees(log.bytes, days, Check{{}, 3}, "boundary log seed " + std::to_string(seed));
  }
}

TEST(ReportFiguresDifferential, GeneratedLogsAgreeOnEveryDay) {
  for (std::uint64_t seed : {7u, 8u}) {
    std::string log = generatedLog(seed, generatedLogSize);
    std::set<int> days = datesInLog(log);
    // At least six days, as many as generatedDaysModelled: with fewer, the model would check less
    // than that limit allows.
    EXPECT_GT(days.size(), 5u);
    Check check{{"Mary Smith", "John Virtanen"}, generatedDaysModelled};
    agrees(log, days, check, "generated log seed " + std::to_string(seed));
  }
}

}  // namespace
