// The summary's estimate of the month under way at its pace so far, and
// the change on the month before, from the real kelbro-report on the first,
// second and last day of a month and on the first of the next.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "core/calendar.h"
#include "loggen/log_generator.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

using Json = nlohmann::json;

// Rounded half away from zero, as the report rounds.
std::int64_t rounded(std::int64_t numerator, std::int64_t denominator) {
  std::int64_t half = denominator / 2;
  return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

TEST(ReportPace, TheMonthAtItsPaceOnItsFirstAndLastDays) {
  ScratchDir dir;
  LogGeneratorOptions options;
  options.seed = 5;
  options.targetBytes = 4u << 20;  // some 80 days: all of December and January
  options.lastDay = calendarDateFromYmd(2027, 1, 31);
  writeFile("NODE1.LOG", generateLog(options));
  writeFile("N1.CFG", "1\r\n\r\n\r\nNODE1.LOG\r\nD.ANS\r\nT.ANS\r\n-\r\n18\r\n-\r\n");
  Json days =
      Json::parse(runReportBinary("-d --json --begin 2026-12-01 N1.CFG --today 2027-02-01").output);
  std::int64_t december = 0;
  std::int64_t january[32] = {};  // the minutes of 1st to nth January, summed
  std::int64_t januaryCalls[32] = {};
  for (const Json& day : days["series"][0]["days"]["days"]) {
    std::string date = day["date"];
    if (date.starts_with("2026-12"))
      december += day["onlineMinutes"].get<std::int64_t>();
    if (date.starts_with("2027-01")) {
      int n = std::stoi(date.substr(8, 2));
      january[n] = day["onlineMinutes"].get<std::int64_t>();
      januaryCalls[n] = day["calls"].get<std::int64_t>();
    }
  }
  ASSERT_GT(december, 0);
  for (int n = 1; n < 32; ++n) {
    january[n] += january[n - 1];
    januaryCalls[n] += januaryCalls[n - 1];
  }
  struct Case {
    const char* today;
    int completeDays;  // 0: no estimate
  } cases[] = {
      {"2027-01-01", 0},   // the month has no complete day yet
      {"2027-01-02", 1},   // one day drawn out over 31
      {"2027-01-31", 30},  // its last day: all but today
      {"2027-02-01", 0},   // the next month's first day
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today);
    Process json = runReportBinary(std::string("--json N1.CFG --today ") + c.today);
    Process table = runReportBinary(std::string("N1.CFG --today ") + c.today);
    ASSERT_EQ(json.code, 0) << json.errors;
    Json estimate = Json::parse(json.output)["series"][0]["summary"]["thisMonthEstimate"];
    if (c.completeDays == 0) {
      EXPECT_TRUE(estimate.is_null()) << estimate;
      EXPECT_EQ(table.output.find("at its pace"), std::string::npos) << table.output;
      continue;
    }
    std::int64_t minutes = rounded(january[c.completeDays] * 31, c.completeDays);
    std::int64_t calls = rounded(januaryCalls[c.completeDays] * 31, c.completeDays);
    std::int64_t change = rounded((minutes - december) * 100, december);
    EXPECT_EQ(estimate["completeDays"], c.completeDays);
    EXPECT_EQ(estimate["monthDays"], 31);
    EXPECT_EQ(estimate["onlineMinutes"], minutes);
    EXPECT_EQ(estimate["calls"], calls);
    EXPECT_EQ(estimate["changePercent"], change);
    std::string line = "This month at its pace: " + std::to_string(minutes) + " minutes, " +
                       std::to_string(calls) + " calls (" + (change >= 0 ? "+" : "") +
                       std::to_string(change) + " % on last month)\n";
    EXPECT_NE(table.output.find(line), std::string::npos) << table.output;
  }
  // A month before that the log holds only a part of is no measure.
  Process partial = runReportBinary("--json --begin 2026-12-15 N1.CFG --today 2027-01-31");
  Json estimate = Json::parse(partial.output)["series"][0]["summary"]["thisMonthEstimate"];
  EXPECT_TRUE(estimate["changePercent"].is_null()) << estimate;
}

}  // namespace
