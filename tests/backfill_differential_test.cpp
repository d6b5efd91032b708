// The scan of every day at once against the literal model of the daily
// scan: for each day D, the minutes the backfill counts must be those of a
// daily scan with yesterday = D, with every line-finding method.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "log/all_days_scanner.h"
#include "support/differential_logs.h"
#include "support/memory_file.h"
#include "support/scan_model.h"
#include "support/scan_report.h"
#include "support/tricky_log.h"

namespace {

constexpr int trickyLogCount = sanitizedBuild ? 600 : 4000;

DayBlocks blocks;  // large

ScanStatus scanEveryDay(const std::string& bytes, ScanMethod method) {
  MemoryFile log(bytes);
  return scanAllDays(log.fd(), blocks, nullptr, method);
}

// Empty when, with every method, each day's minutes are the model's and
// every day the model counts minutes for has a block.
std::string mismatch(const std::string& bytes, std::set<int> days) {
  std::string differences;
  std::vector<std::vector<std::int16_t>> minutesByMethod;
  for (ScanMethod method : allScanMethods) {
    if (scanEveryDay(bytes, method) != ScanStatus::ok)
      return std::string(scanMethodName(method)) + ": scanAllDays returned readError\n";
    for (int day = blocks.lowestDay; day <= blocks.highestDay; ++day) {
      if (blocks.days[day].hasBlock)
        days.insert(day);
    }
    std::vector<std::int16_t> minutes;
    for (int day : days)
      minutes.push_back(blocks.days[day].onlineMinutes);
    minutesByMethod.push_back(minutes);
  }
  std::size_t index = 0;
  for (int day : days) {
    std::int16_t expected = modelScan(bytes, textOf(day)).onlineMinutes;
    for (std::size_t m = 0; m < minutesByMethod.size(); ++m) {
      // A day added by a later method has no figure from the earlier ones.
      if (index >= minutesByMethod[m].size())
        continue;
      std::int16_t got = minutesByMethod[m][index];
      if (got != expected)
        differences += std::string(scanMethodName(allScanMethods[m])) + ", " + textOf(day) +
                       ": expected " + std::to_string(expected) + " minutes, got " +
                       std::to_string(got) + "\n";
    }
    ++index;
  }
  return differences;
}

bool agrees(const std::string& bytes, const std::set<int>& days, const std::string& label) {
  std::string differences = mismatch(bytes, days);
  if (differences.empty())
    return true;
  ADD_FAILURE() << label << " (" << bytes.size() << " bytes)\n"
                << differences << "the log:\n"
                << printableLog(bytes, 6000);
  return false;
}

struct DayMinutes {
  const char* date;
  int minutes;
  bool hasBlock;
};

struct FixedCase {
  const char* name;
  std::string log;
  std::vector<DayMinutes> days;
};

// Small logs for the rules one by one: what each day must get, which the
// model must agree with too.
TEST(BackfillDifferential, FixedLogsGiveEachDayItsMinutes) {
  const FixedCase cases[] = {
      {"one block",
       connectLine + dateLine(d19) + "10:01 Login: A\r\n10:31 Logout: A\r\n" + separatorLine,
       {{d19, 30, true}, {d18, 0, false}}},
      {"a date line without CONNECT before it opens nothing",
       "10:00 RING\r\n" + dateLine(d19) + "10:01 Login: A\r\n10:31 Logout: A\r\n",
       {{d19, 0, false}}},
      {"an unclosed block runs on into the next day's block",
       connectLine + dateLine(d18) + "23:50 Login: A\r\n23:55 Logout: A\r\n" + connectLine +
           dateLine(d19) + "00:10 Login: B\r\n00:40 Logout: B\r\n" + separatorLine,
       {{d18, 35, true}, {d19, 30, true}}},
      {"a logout counts from the login of the day's earlier block",
       connectLine + dateLine(d19) + "09:00 Login: A\r\n" + separatorLine + connectLine +
           dateLine(d18) + "09:10 Login: B\r\n" + separatorLine + connectLine + dateLine(d19) +
           "09:30 Logout: A\r\n" + separatorLine,
       {{d19, 30, true}, {d18, 0, true}}},
      {"a logout before any login of the day adds nothing",
       connectLine + dateLine(d19) + "09:30 Logout: A\r\n" + separatorLine,
       {{d19, 0, true}}},
      {"the separator closes every open block",
       connectLine + dateLine(d18) + connectLine + dateLine(d19) + separatorLine +
           "11:00 Login: A\r\n" + "11:30 Logout: A\r\n",
       {{d18, 0, true}, {d19, 0, true}}},
      {"a day opened twice in a row is one block",
       connectLine + dateLine(d19) + connectLine + dateLine(d19) +
           "11:00 Login: A\r\n11:20 Logout: A\r\n",
       {{d19, 20, true}}},
      {"dates that are no calendar day open nothing",
       connectLine + dateLine("30th February, 2026") + "11:00 Login: A\r\n11:20 Logout: A\r\n" +
           connectLine + dateLine("1st January, 1899") + connectLine +
           dateLine("01st March, 2026") + connectLine + dateLine("1th March, 2026") +
           "11:00 Login: A\r\n11:20 Logout: A\r\n",
       {}},
      {"text after the date still opens the day",
       connectLine +
           "10:00 19th December, 2026 (Saturday)\r\n11:00 Login: A\r\n11:20 Logout: A\r\n",
       {{d19, 20, true}}},
      {"a carriage return inside the date is dropped",
       connectLine + "10:00 19th Dec\rember, 2026\r\n11:00 Login: A\r\n11:20 Logout: A\r\n",
       {{d19, 20, true}}},
      {"a byte 0 in the CONNECT line hides it",
       std::string("10:00 CONN\0ECT 2400\r\n", 21) + dateLine(d19) + "11:00 Login: A\r\n" +
           "11:20 Logout: A\r\n",
       {{d19, 0, false}}},
      {"a CONNECT line of two reads: the date follows the second",
       "10:00 CONNECT 2400" + std::string(240, ' ') + "\r\n" + dateLine(d19) +
           "11:00 Login: A\r\n11:20 Logout: A\r\n",
       {{d19, 0, false}}},
      {"a date in the second read of a long line, after CONNECT in the first",
       "10:00 CONNECT 9600" + std::string(236, ' ') + "10:00 19th December, 2026\r\n" +
           "11:00 Login: A\r\n11:20 Logout: A\r\n",
       {{d19, 20, true}}},
      {"the last line without a line end is not read",
       connectLine + dateLine(d19) + "11:00 Login: A\r\n11:20 Logout: A",
       {{d19, 0, true}}},
      {"a byte 26 with text after it is a character",
       connectLine + dateLine(d19) + "11:00 Login: A\x1a\r\n\x1a\r\n11:20 Logout: A\r\n",
       {{d19, 20, true}}},
      {"nothing after the bytes 26 at the end counts",
       connectLine + dateLine(d19) + "11:00 Login: A\r\n11:20 Logout: A\x1a\x1a",
       {{d19, 0, true}}},
      {"without lines of dashes every block stays open",
       connectLine + dateLine(d18) + "10:00 Login: A\r\n10:10 Logout: A\r\n" + connectLine +
           dateLine(d19) + "11:00 Login: B\r\n11:30 Logout: B\r\n" + connectLine + dateLine(d20) +
           "12:00 Logout: C\r\n12:00 Login: C\r\n13:00 Logout: C\r\n",
       {{d18, 160, true}, {d19, 150, true}, {d20, 60, true}}},
      {"open days saturate together",
       connectLine + dateLine(d18) + connectLine + dateLine(d19) +
           repeated("00:00 Login: A\r\n23:59 Logout: A\r\n", 30),
       {{d18, 32767, true}, {d19, 32767, true}}},
      {"a day's minutes stop at the bottom and climb back from there",
       connectLine + dateLine(d18) + repeated("10:59 Login: A\r\n10:00 Logout: A\r\n", 600) +
           repeated("00:00 Login: A\r\n23:59 Logout: A\r\n", 10),
       {{d18, -32768 + 14390, true}}},
      {"a day that joins later saturates on its own count",
       connectLine + dateLine(d18) + repeated("10:59 Login: A\r\n10:00 Logout: A\r\n", 600) +
           connectLine + dateLine(d19) + repeated("00:00 Login: A\r\n23:59 Logout: A\r\n", 10),
       {{d18, -32768 + 14390, true}, {d19, 14390, true}}},
      {"LF alone, and a logout past midnight",
       "10:00 CONNECT 2400\n10:00 20th December, 2026\n23:50 Login: A\n00:10 Logout: A\n",
       {{d20, 20, true}}},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<int> days = datesInLog(c.log);
    agrees(c.log, days, c.name);
    ASSERT_EQ(scanEveryDay(c.log, fastestScanMethod()), ScanStatus::ok);
    int withBlock = 0;
    for (int day = blocks.lowestDay; day <= blocks.highestDay; ++day)
      withBlock += blocks.days[day].hasBlock ? 1 : 0;
    int expectedWithBlock = 0;
    for (const DayMinutes& d : c.days) {
      int day = dayOf(d.date);
      EXPECT_EQ(blocks.days[day].onlineMinutes, d.minutes) << d.date;
      EXPECT_EQ(blocks.days[day].hasBlock, d.hasBlock) << d.date;
      expectedWithBlock += d.hasBlock ? 1 : 0;
    }
    EXPECT_EQ(withBlock, expectedWithBlock);
  }
}

// Lines of one read and a little more, placed at every offset in the
// 64-byte steps the scan takes, with a date in the read that continues the
// line, after "CONNECT" in its first read: a line that ends in a step of
// its own must not pass for one read.  Then bytes the raw lines keep and
// the reads drop or stop at, right before the line end and elsewhere.
TEST(BackfillDifferential, LinesAroundOneReadAtEveryOffsetAgree) {
  const std::string filler = repeated("10:40 RING xxxxxxxxxxxxxxxxxxxx\r\n", 400);
  const std::string after = repeated("10:00 RING\r\n", 4) +
                            "10:01 Login: A\r\n10:31 Logout: A\r\n" + separatorLine + filler;
  const std::string longLine =
      "10:00 CONNECT 2400" + std::string(236, ' ') + "10:00 1st May, 2026\r\n";
  for (std::size_t offset = 0; offset < 64; ++offset) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    std::string log = filler + "10:00 R" + std::string(offset, 'x') + "\r\n" + longLine + after;
    std::set<int> days = datesInLog(log);
    days.insert(dayOf("1st May, 2026"));
    agrees(log, days, "a long line at offset " + std::to_string(offset));
  }
  const std::string oddLines[] = {
      std::string("10:00 CONNECT 2400\0\r\n", 21),
      std::string("10:00 CONNECT 2400\0\n", 20),
      std::string("10:\0"
                  "00 CONNECT 2400\r\n",
                  21),
      "10:00 CONNECT\t2400\r\n",
      "\t0:00 CONNECT 2400\r\n",
      "10:00 CONNECT 2400\x01\r\n",
      "10:00 CONNECT 2400\x0c\n",
      "10:00 CONNECT 2400\r\r\n",
  };
  for (const std::string& odd : oddLines) {
    for (std::size_t offset = 0; offset < 64; offset += 7) {
      SCOPED_TRACE(printableLog(odd) + " at offset " + std::to_string(offset));
      std::string log = filler + "10:00 R" + std::string(offset, 'x') + "\r\n" + odd +
                        dateLine(d19) + "10:01 Login: A\r\n10:31 Logout: A\r\n" + separatorLine +
                        filler;
      std::set<int> days = datesInLog(log);
      days.insert(dayOf(d19));
      agrees(log, days, "an odd line at offset " + std::to_string(offset));
    }
  }
}

// Marked lines longer than a 64-byte step (a date with text after it, a
// login with a long name, a logout and a separator padded out), at every
// offset in the step: each line's end and the line before it must be found
// across the steps it spans, whatever its length up to one read and past it.
TEST(BackfillDifferential, LongMarkedLinesAtEveryOffsetAgree) {
  const std::string filler = repeated("10:40 RING xxxxxxxxxxxxxxxxxxxx\r\n", 40);
  for (std::size_t length : {65u, 100u, 129u, 200u, 254u, 300u}) {
    std::string pad(length, 'y');
    std::string block = connectLine + "10:00 " + d19 + " " + pad + "\r\n" + "10:01 Login: " + pad +
                        "\r\n" + "10:31 Logout: " + pad + "\r\n" + connectLine + "10:40 " + d18 +
                        "\r\n" + "10:41 Login: B\r\n10:50 Logout: B\r\n" + "10:59 " +
                        std::string(length, '-') + "\r\n";
    for (std::size_t offset = 0; offset < 64; ++offset) {
      SCOPED_TRACE("length " + std::to_string(length) + ", offset " + std::to_string(offset));
      std::string log = filler + "10:00 R" + std::string(offset, 'x') + "\r\n" + block + filler;
      std::set<int> days = datesInLog(log);
      days.insert(dayOf(d19));
      agrees(log, days, "long marked lines at offset " + std::to_string(offset));
      ASSERT_EQ(scanEveryDay(log, fastestScanMethod()), ScanStatus::ok);
      EXPECT_EQ(blocks.days[dayOf(d19)].onlineMinutes, 30 + 9);  // A's session, then B's
      EXPECT_EQ(blocks.days[dayOf(d18)].onlineMinutes, 9);
    }
  }
}

TEST(BackfillDifferential, RandomTrickyLogsAgree) {
  int failures = 0;
  for (std::uint64_t seed = 1; seed <= trickyLogCount && failures < 3; ++seed) {
    std::size_t size = 200 + static_cast<std::size_t>(seed * 2654435761u % 12000);
    TrickyLog log = trickyLog(seed, size);
    std::set<int> days = datesInLog(log.bytes);
    days.insert(dayOf(log.dateText));
    if (!agrees(log.bytes, days, "tricky log seed " + std::to_string(seed)))
      ++failures;
  }
}

TEST(BackfillDifferential, BlocksAcrossBufferBoundariesAgree) {
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    std::size_t size = (300u << 10) + static_cast<std::size_t>(seed * 2654435761u % (900u << 10));
    TrickyLog log = boundaryLog(seed, size);
    std::set<int> days = datesInLog(log.bytes);
    days.insert(dayOf(log.dateText));
    agrees(log.bytes, days, "boundary log seed " + std::to_string(seed));
  }
}

// The scan maps the log a few MiB at a time: blocks across the edges of
// its first window, where the next one starts before the bytes kept.
TEST(BackfillDifferential, BlocksAcrossMappedWindowEdgesAgree) {
  TrickyLog log = boundaryLog(5, (8u << 20) + (600u << 10));
  std::set<int> days = datesInLog(log.bytes);
  days.insert(dayOf(log.dateText));
  agrees(log.bytes, days, "a log over several windows");
}

TEST(BackfillDifferential, GeneratedLogsAgreeOnEveryDay) {
  for (std::uint64_t seed : {7u, 8u}) {
    std::string log = generatedLog(seed, generatedLogSize);
    std::set<int> days = datesInLog(log);
    EXPECT_GT(days.size(), 5u);  // many days, even in the smaller log of a sanitizer build
    agrees(log, days, "generated log seed " + std::to_string(seed));
  }
}

}  // namespace
