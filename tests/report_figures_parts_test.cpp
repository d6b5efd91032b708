// The scan of every day's figures in parts against the scan in one piece:
// with parts forced small, so that even a short log is cut at nearly every
// line of dashes, every figure of every day and the list of callers must
// come out the same, whatever stands around the places where parts begin.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "figures/all_days_figures_scanner.h"
#include "figures/parts_scan.h"
#include "loggen/log_generator.h"
#include "support/figure_differences.h"
#include "support/memory_file.h"
#include "support/scan_report.h"
#include "support/tricky_log.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int trickyLogCount = 150;
#else
constexpr int trickyLogCount = 800;
#endif

// The expected side of the comparison. It uses the same search method as partsScan, so a
// difference points to the cutting and joining of parts and not to the search.
LogFigures wholeScan(const std::string& bytes, const FigureOptions& options) {
  MemoryFile log(bytes);
  LogFigures figures;
  EXPECT_EQ(scanDayFigures(log.fd(), options, nullptr, fastestScanMethod(), figures),
            ScanStatus::ok);
  return figures;
}

LogFigures partsScan(const std::string& bytes, const FigureOptions& options,
                     const PartsPlan& plan) {
  MemoryFile log(bytes);
  LogFigures figures;
  EXPECT_EQ(scanDayFiguresInParts(log.fd(), options, nullptr, fastestScanMethod(), plan, figures),
            ScanStatus::ok);
  return figures;
}

// Parts from a byte to a third of the log, by one thread and by several.
std::vector<PartsPlan> plansFor(std::size_t size) {
  // The + 1 below keeps the part size above zero for the empty log. For 3000 bytes the plans with
  // three threads have parts of 1, 7, 60, 333 and 1001 bytes.
  std::vector<PartsPlan> plans;
  for (unsigned long long bytes : {1ull, 7ull, 60ull, 333ull, size / 3 + 1ull})
    plans.push_back(PartsPlan{3, bytes});
  plans.push_back(PartsPlan{1, 50});
  // One part larger than the whole log: the parts scan must also be right when there is nothing to
  // join.
  plans.push_back(PartsPlan{1, size + 1ull});
  return plans;
}

// An empty plans means those of plansFor. The whole scan runs once and serves each plan, and the
// first plan that differs ends the check, so a failure names one plan and the later ones stay
// untried.
bool agrees(const std::string& bytes, const FigureOptions& options, const std::string& label,
            std::vector<PartsPlan> plans = {}) {
  if (plans.empty())
    plans = plansFor(bytes.size());
  LogFigures expected = wholeScan(bytes, options);
  for (const PartsPlan& plan : plans) {
    std::string differences = figuresDifferences(expected, partsScan(bytes, options, plan));
    if (!differences.empty()) {
      ADD_FAILURE() << label << ", parts of " << plan.partBytes << " bytes, " << plan.threads
                    << " threads (" << bytes.size() << " bytes)\n"
                    << differences.substr(0, 4000) << "the log:\n"
                    << printableLog(bytes, 6000);
      return false;
    }
  }
  return true;
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

// A block is written as connect, a date line, its rows and end. A case that drops or swaps one of
// these is about that very change, so keep the order when adding other cases.
const std::string connect = "10:00 CONNECT 2400\r\n";
const std::string d18 = "10:00 18th December, 2026\r\n";
const std::string d19 = "10:00 19th December, 2026\r\n";
// The dashes start at column 6, after the time and a blank. The cases with a carriage return or a
// byte 0 before the dashes are near misses of this line.
const std::string end = "10:59 ----------------\r\n";

struct FixedCase {
  const char* name;
  // May hold a byte 0. A literal with one needs its length given, as in std::string("10:59\0", 6),
  // or the string would stop before it.
  std::string log;
  std::vector<std::string> leftOut;
};

// What crosses the start of a part, one thing at a time.
TEST(ReportFiguresParts, FixedLogsAgree) {
  // Some amounts pass a limit only when parts are joined: a block has 40 downloads, 900 blocks
  // have 36000, past 32767. The minutes fall by 700 * 59 = 41300 and then rise by 40 * 1439 =
  // 57560, so a total held at a limit on the way ends elsewhere than the plain sum, and adding up
  // the parts' sums is not enough. In the long line of dashes 6 + 16 + 232 = 254 bytes come before
  // the CONNECT text, which puts it at the start of the second read.
  const FixedCase cases[] = {
      {"empty log", "", {}},
      {"only lines of dashes", repeated(end, 5), {}},
      {"a line of dashes first and last, without a line end",
       end + connect + d19 + "10:01 Login: A\r\n10:30 Logout: A\r\n" + "10:59 ----------------",
       {}},
      {"a logout in a later block counts from the login in an earlier part",
       connect + d19 + "09:00 Login: Ann\r\n" + end + connect + d18 + "09:10 Login: Bo\r\n" + end +
           connect + d19 + "09:20 Downloaded: X\r\n09:21 Opened door\r\n" +
           "09:30 Logout: Ann\r\n09:40 Logout: Ann\r\n" + end + connect + d19 +
           "11:00 Logout: Ann\r\n" + end,
       {}},
      {"the same with the earlier login's caller left out",
       connect + d19 + "09:00 Login: Ann\r\n" + end + connect + d19 +
           "09:20 Downloaded: X\r\n09:30 Logout: Ann\r\n" + end,
       {"Ann"}},
      {"logouts before any login of the day",
       connect + d19 + "09:20 Downloaded: X\r\n09:30 Logout: Ann\r\n" + end + connect + d19 +
           "09:40 Logout: Ann\r\n09:41 Login: Bo\r\n09:50 Logout: Bo\r\n" + end,
       {}},
      {"a session past midnight, and one counted back, across parts",
       connect + d19 + "23:30 Login: A\r\n" + end + connect + d19 + "01:15 Logout: A\r\n" + end +
           connect + d19 + "10:30 Login: B\r\n" + end + connect + d19 + "10:15 Logout: B\r\n" + end,
       {}},
      {"minutes saturate down and up across parts",
       connect + d19 + "10:59 Login: A\r\n" + end +
           repeated(connect + d19 + "10:00 Logout: A\r\n" + end, 700) +
           repeated(connect + d19 + "00:00 Login: A\r\n23:59 Logout: A\r\n" + end, 40) +
           repeated(connect + d19 + "10:00 Logout: A\r\n" + end, 30),
       {}},
      {"counters saturate across parts",
       repeated(
           connect + d19 + "12:00 Login: A\r\n" + repeated("12:01 Downloaded: X\r\n", 40) + end,
           900),
       {}},
      {"the longest session keeps the earlier of a tie",
       connect + d19 + "10:00 Login: A\r\n10:30 Logout: A\r\n" + end + connect + d19 +
           "11:00 Login: B\r\n11:30 Logout: B\r\n" + end + connect + d19 + "11:20 Logout: B\r\n" +
           end,
       {}},
      {"new users' names in order across parts",
       repeated(connect + d19 + "12:00 Login: N1\r\n12:00 New user, from Oulu\r\n" + end + connect +
                    d18 + "12:00 Login: N2\r\n12:00 New user, from Turku\r\n" + end,
                60),
       {}},
      {"a long line of dashes whose second read is a CONNECT line",
       connect + d19 + "10:00 Login: A\r\n" + "10:59 " + std::string(16, '-') +
           std::string(232, ' ') + "10:00 CONNECT 9600\r\n" + d19 + "10:10 Logout: A\r\n" + end,
       {}},
      {"dashes at column 6 after a carriage return, or after a byte 0, close nothing",
       connect + d19 + "10:00 Login: A\r\n" + "10:5\r9" + std::string(16, '-') + "x\r\n" +
           "10:05 Downloaded: X\r\n" + connect + d19 + "10:10 Logout: A\r\n" +
           std::string("10:59\0", 6) + std::string(16, '-') + "\r\n" + "10:15 Uploaded: Y\r\n" +
           connect + d19 + "10:20 Logout: A\r\n" + end,
       {}},
      {"a CONNECT line right before a line of dashes, a date line right after",
       connect + d19 + "10:00 Login: A\r\n" + connect + end + d19 + "10:10 Logout: A\r\n" +
           connect + d19 + "10:20 Logout: A\r\n" + end,
       {}},
      {"bytes 26 before a line of dashes and at the end",
       connect + d19 + "10:00 Login: A\x1a\r\n" + end + "\x1a\x1a" + "x\r\n" + connect + d19 +
           "10:10 Logout: A\r\n" + end + "\x1a\x1a\x1a",
       {}},
      {"a date line without a CONNECT line after a line of dashes",
       connect + d19 + "10:00 Login: A\r\n" + end + d19 + "10:10 Logout: A\r\n" + end,
       {}},
      {"lines ending in line feeds alone",
       "10:00 CONNECT 2400\n10:00 19th December, 2026\n10:00 Login: A\n10:59 ----------------\n" +
           std::string("10:00 CONNECT 2400\n10:00 19th December, 2026\n10:20 Logout: A\n"),
       {}},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.name);
    FigureOptions options;
    options.leftOut = c.leftOut;
    agrees(c.log, options, c.name);
    options.keepCallers = false;
    agrees(c.log, options, std::string(c.name) + ", without callers");
  }
}

// The tricky logs' seeds in four interleaved runs, which CTest can run side
// by side: under wine the 800 logs took over five minutes in one test, most
// of it waiting on the wine server, and the whole suite waited for it.
constexpr int seedRuns = 4;

class ReportFiguresPartsSeeds : public ::testing::TestWithParam<int> {};

TEST_P(ReportFiguresPartsSeeds, RandomTrickyLogsAgree) {
  int failures = 0;
  // Run 0 takes seeds 1, 5, 9 and so on, run 3 takes 4, 8, 12, so together the runs take each seed
  // once. The limit of three failures holds for each run by itself.
  for (std::uint64_t seed = 1 + GetParam(); seed <= trickyLogCount && failures < 3;
       seed += seedRuns) {
    std::size_t size = 200 + static_cast<std::size_t>(seed * 2654435761u % 6000);
    TrickyLog log = trickyLog(seed, size);
    // The step of 4 keeps a run's seeds all odd or all even, so runs 1 and 3 pass every log
    // through withMoreDashes and runs 0 and 2 none.
    std::string bytes = seed % 2 == 0 ? withMoreDashes(log.bytes, seed) : log.bytes;
    FigureOptions options;
    // The divisors 2, 3 and 5 share no factor, so the choices mix: seed 15 leaves a caller out and
    // keeps no callers, and seed 30 has the added dashes too.
    if (seed % 3 == 0)
      options.leftOut.push_back("Ann Lee");
    options.keepCallers = seed % 5 != 0;
    if (!agrees(bytes, options, "tricky log seed " + std::to_string(seed)))
      ++failures;
  }
}

// Range leaves out its end, which gives 0 to 3. Step and range both come from seedRuns, so another
// number of runs still covers every seed.
INSTANTIATE_TEST_SUITE_P(EverySeed, ReportFiguresPartsSeeds, ::testing::Range(0, seedRuns));

TEST(ReportFiguresParts, BlocksAcrossBufferBoundariesAgree) {
  TrickyLog log = boundaryLog(2, 2300u << 10);
  FigureOptions options;
  // These plans replace those of plansFor, whose parts of one byte would cut a log of 2355200
  // bytes at nearly every line of dashes. Parts of 307200 bytes make about eight and parts of 1
  // MiB about three.
  agrees(log.bytes, options, "boundary log",
         {PartsPlan{3, 300u << 10}, PartsPlan{4, 1u << 20}, PartsPlan{8, 5000}});
}

TEST(ReportFiguresParts, GeneratedLogsAgree) {
  for (std::uint64_t seed : {7u, 8u}) {
    LogGeneratorOptions generator;
    generator.seed = seed;
    generator.targetBytes = 600u << 10;
    generator.lastDay = calendarDateFromYmd(2026, 12, 19);
    std::string log = generateLog(generator);
    FigureOptions options;
    options.leftOut = {"Mary Smith", "John Virtanen"};
    // For about 614400 bytes, parts of 997, 40000 and 200000 bytes come to some 600, 15 and 3 or
    // 4, so one plan has far more parts than threads and another hardly more.
    agrees(log, options, "generated log seed " + std::to_string(seed),
           {PartsPlan{3, 997}, PartsPlan{8, 40000}, PartsPlan{2, 200000}});
  }
}

}  // namespace
