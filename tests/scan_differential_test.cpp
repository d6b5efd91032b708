// The real scanner against the literal model, on many random logs built to
// hit the hard cases, with every search method.  A mismatch is
// reported with its seed and the smallest log it could be cut down to.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

#include "log/date_text.h"
#include "log/log_scanner.h"
#include "loggen/log_generator.h"
#include "support/memory_file.h"
#include "support/scan_model.h"
#include "support/scan_report.h"
#include "support/tricky_log.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int trickyLogCount = 1500;  // the sanitizers make every scan many times slower
constexpr int boundaryLogCount = 4;
constexpr std::uint64_t generatedLogSize = 1u << 20;
#else
constexpr int trickyLogCount = 10000;
constexpr int boundaryLogCount = 16;
constexpr std::uint64_t generatedLogSize = 3u << 20;
#endif

// The status travels with the counts because scanLog returns the one and fills in the other, and a
// comparison needs both.
struct RealScan {
  ScanStatus status;
  DayStatistics stats;
};

// Each call makes its own MemoryFile and starts from fresh statistics, so no read position or
// count carries over from one search method to the next.
RealScan realScan(const std::string& bytes, const std::string& dateText, ScanMethod method) {
  MemoryFile log(bytes);
  RealScan scan{ScanStatus::ok, DayStatistics{}};
  scan.status = scanLog(log.fd(), dateText.c_str(), scan.stats, method);
  return scan;
}

// Empty when the scanner, with every search method, gives what the model
// gives.
std::string mismatch(const std::string& bytes, const std::string& dateText) {
  // The model runs once and its result serves as the yardstick for each method.
  DayStatistics expected = modelScan(bytes, dateText);
  for (ScanMethod method : allScanMethods) {
    RealScan scan = realScan(bytes, dateText, method);
    std::string differences = statisticsDifferences(expected, scan.stats);
    // A failed read counts as a mismatch even when the counts happen to be equal.
    if (scan.status != ScanStatus::ok)
      differences += "scanLog returned readError\n";
    // The first method that disagrees ends the comparison, so the text names one method although
    // later ones may differ too.
    if (!differences.empty())
      return std::string(scanMethodName(method)) + ":\n" + differences;
  }
  return "";
}

// Each line keeps its '\n', and a last line without one is kept as it is: "a\r\nb" gives "a\r\n"
// and "b". joinLines therefore restores the exact bytes, which reduceLog needs, since a changed
// line end could hide the disagreement.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines)
    bytes += line;
  return bytes;
}

// Drops runs of lines, then single bytes, for as long as the disagreement
// stays, so that a failure comes with a log small enough to read.
std::string reduceLog(const std::string& bytes, const std::string& dateText) {
  std::vector<std::string> lines = splitLines(bytes);
  int attempts = 0;
  // Run lengths halve down to one line: 10 lines are tried in runs of 5, 2 and 1. A log of a
  // single line starts with run 0 and goes straight to the byte pass. The limit on attempts bounds
  // the time, as each attempt scans the log with the model and up to all the methods.
  for (std::size_t run = lines.size() / 2; run >= 1 && attempts < 4000; run /= 2) {
    for (std::size_t at = 0; at + run <= lines.size() && attempts < 4000;) {
      std::vector<std::string> fewer(lines.begin(),
                                     lines.begin() + static_cast<std::ptrdiff_t>(at));
      fewer.insert(fewer.end(), lines.begin() + static_cast<std::ptrdiff_t>(at + run), lines.end());
      ++attempts;
      // Any mismatch keeps the cut, not just the first one seen, so the reduced log may disagree
      // in another count or method than the whole log did. That is why agrees prints the
      // differences of both.
      if (!mismatch(joinLines(fewer), dateText).empty()) {
        // The position stays, because the lines after the cut have moved into its place.
        lines = fewer;
      } else {
        at += run;
      }
    }
  }
  std::string smallest = joinLines(lines);
  // The counter runs on from the line pass, so at least 4000 attempts are left for single bytes.
  // This is one pass: a byte that had to stay is not tried again after later ones go.
  for (std::size_t at = 0; at < smallest.size() && attempts < 8000;) {
    std::string shorter = smallest.substr(0, at) + smallest.substr(at + 1);
    ++attempts;
    if (!mismatch(shorter, dateText).empty()) {
      smallest = shorter;
    } else {
      ++at;
    }
  }
  return smallest;
}

// Checks one log; on a disagreement, fails with everything needed to see why.
bool agrees(const std::string& bytes, const std::string& dateText, const std::string& label) {
  // The failure is recorded without ending the test, so the caller goes on to its next log and can
  // count failures by the result.
  std::string differences = mismatch(bytes, dateText);
  if (differences.empty())
    return true;
  std::string smallest = reduceLog(bytes, dateText);
  ADD_FAILURE() << label << " (" << bytes.size() << " bytes), dateText \"" << dateText << "\"\n"
                << differences << "\nsmallest log that still disagrees (" << smallest.size()
                << " bytes):\n"
                << printableLog(smallest) << "where:\n"
                << mismatch(smallest, dateText) << "\nthe whole log:\n"
                << printableLog(bytes, 4000);
  return false;
}

// Sizes for the random logs: mostly small, so that there are many of them,
// with some of several reads' worth of window and block.
std::size_t trickySize(std::uint64_t seed) {
  // Of 20 seeds in a row, 12 give 100 to 3099 bytes, 7 give 3000 to 29999 and one gives 30000 to
  // 119999. Seed 1 has kind 1 and spread 20737779, so its size is 100 + 1779 = 1879. The size
  // depends on the seed alone, so a reported seed is enough to build the same log again.
  std::uint64_t kind = seed % 20;
  std::uint64_t spread = (seed * 2654435761u) >> 7;
  if (kind < 12)
    return 100 + spread % 3000;
  if (kind < 19)
    return 3000 + spread % 27000;
  return 30000 + spread % 90000;
}

struct FixedCase {
  const char* name;
  std::string log;
  const char* dateText;
};

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

// Must match the date line in the fixed logs byte for byte, as it is the text searched for.
const char day[] = "19th December, 2026";

// Logs that reduced a past disagreement, and cases a random log is unlikely
// to reach.
TEST(ScanDifferential, FixedLogsAgree) {
  const std::string open = "12:00 CONNECT 2400\r\n12:00 19th December, 2026\r\n";
  // The repeat counts are chosen to pass the limits: 30 sessions of 1439 minutes make 43170, and
  // 600 of -59 make -35400. The padding fits the 254-character reads: "12:00 Downloaded: " is 18
  // characters and 236 more fill one read, so the next piece begins exactly at a read's start.
  const FixedCase cases[] = {
      {"empty log", "", day},
      {"counters stop at 32767",
       open + "12:00 Login: A B\r\n" + repeated("12:01 Downloaded: X\r\n", 33000), day},
      {"minutes stop at 32767", open + repeated("00:00 Login: A B\r\n23:59 Logout: A B\r\n", 30),
       day},
      {"minutes stop at -32768", open + repeated("10:59 Login: A B\r\n10:00 Logout: A B\r\n", 600),
       day},
      {"logins stop at 32767", repeated(open + "12:00 Login: A B\r\n", 33000), day},
      {"date split by a carriage return",
       "12:00 CONNECT 2400\r\n12:00 19th Dec\rember, 2026\r\n12:00 Login: A\r\n", day},
      {"byte 0 before the date",
       "12:00 CONNECT 2400\r\n\0"
       "2:00 19th December, 2026\r\n12:00 Login: A\r\n",
       day},
      {"300-character line", open + "12:00 Login: A\r\n" + std::string(300, 'x') + "\r\n", day},
      {"one line longer than the read buffer, in 254-character reads",
       open + repeated("12:00 Downloaded: " + std::string(236, 'x'), 3000) +
           "\r\n12:00 Logout: A\r\n",
       day},
      {"one line longer than the read buffer, a carriage return in each read",
       open + "12:00 Login: A\r\n" + repeated("12:00 Uploaded: \r" + std::string(238, 'y'), 3000) +
           "\r\n",
       day},
      {"a block start in the second read of a long line",
       "12:00 CONNECT 9600" + std::string(236, ' ') +
           "12:00 19th December, 2026\r\n12:00 Login: A\r\n",
       day},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.name);
    agrees(c.log, c.dateText, c.name);
  }
}

TEST(ScanDifferential, RandomTrickyLogsAgree) {
  int failures = 0;
  // Three failures are enough, since each one may cost thousands of further scans to reduce.
  for (std::uint64_t seed = 1; seed <= trickyLogCount && failures < 3; ++seed) {
    TrickyLog log = trickyLog(seed, trickySize(seed));
    if (!agrees(log.bytes, log.dateText, "tricky log seed " + std::to_string(seed)))
      ++failures;
  }
}

TEST(ScanDifferential, BlocksAcrossBufferBoundariesAgree) {
  for (std::uint64_t seed = 1; seed <= boundaryLogCount; ++seed) {
    // Sizes run from 300 KiB to just under 2 MiB; seed 1 gives 307200 + 1726897 = 2034097 bytes.
    std::size_t size =
        (300u << 10) + static_cast<std::size_t>(seed * 2654435761u % ((2u << 20) - (300u << 10)));
    TrickyLog log = boundaryLog(seed, size);
    agrees(log.bytes, log.dateText, "boundary log seed " + std::to_string(seed));
  }
}

std::string dateTextOf(CalendarDate date) {
  char text[dateTextSize];
  formatDateText(date, text);
  return text;
}

TEST(ScanDifferential, GeneratedLogsAgreeAndHoldTheirLastDay) {
  struct Case {
    std::uint64_t seed;
    std::uint64_t size;
    bool sessionsOnLastDay;
  };
  const Case cases[] = {
      {1, generatedLogSize, true}, {2, generatedLogSize, false}, {3, 700u << 10, true},
      {4, 40u << 10, true},        {5, 40u << 10, false},
  };
  const CalendarDate lastDay = calendarDateFromYmd(2026, 12, 19);
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    LogGeneratorOptions options;
    options.seed = c.seed;
    options.targetBytes = c.size;
    options.lastDay = lastDay;
    options.sessionsOnLastDay = c.sessionsOnLastDay;
    std::string log = generateLog(options);
    // The day before is asked for as well, so that the scan is also tested for a date other than
    // the log's last.
    for (CalendarDate date : {lastDay, previousDay(lastDay)}) {
      std::string dateText = dateTextOf(date);
      agrees(log, dateText, "generated log seed " + std::to_string(c.seed) + " for " + dateText);
    }
    // Agreement alone would also hold if scanner and model both found nothing, so the model's
    // counts must show that the generated log really has, or lacks, sessions on its last day.
    DayStatistics lastDayStats = modelScan(log, dateTextOf(lastDay));
    if (c.sessionsOnLastDay) {
      EXPECT_GT(lastDayStats.logins, 0);
      EXPECT_GT(lastDayStats.onlineMinutes, 0);
    } else {
      EXPECT_EQ(lastDayStats.logins, 0);
      EXPECT_EQ(lastDayStats.onlineMinutes, 0);
    }
  }
}

}  // namespace
