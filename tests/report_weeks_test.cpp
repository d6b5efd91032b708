// The real kelbro-report's --weeks across a year's end: ISO weeks, Monday
// to Sunday, named by the year of their Thursday, in the table, the JSON
// and the CSV alike, adding up to the days they hold.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "core/calendar.h"
#include "loggen/log_generator.h"
#include "report/report_dates.h"
#include "support/python_readers.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

using Json = nlohmann::json;

// Reads the fields at fixed positions, so "2026-12-24" gives 2026, 12 and 24; the separators are
// skipped unchecked, and std::stoi throws where a field has no digits. Day numbers, unlike the
// parts of a date, compare and subtract directly across the year's end.
int dayOfIso(const std::string& iso) {
  return dayNumber(calendarDateFromYmd(std::stoi(iso.substr(0, 4)), std::stoi(iso.substr(5, 2)),
                                       std::stoi(iso.substr(8, 2))));
}

TEST(ReportWeeks, WeeksAcrossAYearsEndInEveryForm) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's csv module, which reads the CSV back, is the build machine's; the "
                  "Linux builds check the same bytes with it";
#endif
  ScratchDir dir;
  LogGeneratorOptions options;
  options.seed = 3;
  options.targetBytes = 1u << 20;
  // A Sunday, one day past the range's --end, so the last week is cut short by the range and not
  // by the log running out.
  options.lastDay = calendarDateFromYmd(2027, 1, 10);
  writeFile("NODE1.LOG", generateLog(options));
  writeFile("N1.CFG", "1\r\n\r\n\r\nNODE1.LOG\r\nD.ANS\r\nT.ANS\r\n-\r\n18\r\n-\r\n");
  // Thursday 2026-12-24 to Saturday 2027-01-09: parts of two weeks at the ends.
  const std::string range = " --begin 2026-12-24 --end 2027-01-09 N1.CFG --today 2027-01-11";
  Process json = runReportBinary("--weeks --json" + range);
  // The same range by days is the reference that the weeks' sums are checked against below.
  Process days = runReportBinary("-d --json" + range);
  Process csv = runReportBinary("-w --csv" + range);
  Process table = runReportBinary("-w" + range);
  for (const Process* run : {&json, &days, &csv, &table})
    ASSERT_EQ(run->code, 0) << run->errors;
  Json weeks = Json::parse(json.output)["series"][0]["weeks"]["weeks"];
  Json dayRecords = Json::parse(days.output)["series"][0]["days"]["days"];
  // The middle week's Thursday is 2026-12-31, so it is W53 of 2026 although three of its days lie
  // in 2027. The day counts 4 + 7 + 6 make up the 17 days of the range.
  struct Week {
    const char* name;
    const char* begin;
    const char* end;
    int days;
  } expected[] = {
      {"2026-W52", "2026-12-24", "2026-12-27", 4},
      {"2026-W53", "2026-12-28", "2027-01-03", 7},
      {"2027-W01", "2027-01-04", "2027-01-09", 6},
  };
  // Fatal, because the loop indexes expected by the size of weeks and a longer list would read
  // past its end.
  ASSERT_EQ(weeks.size(), std::size(expected)) << json.output;
  for (std::size_t i = 0; i < weeks.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(weeks[i]["period"], expected[i].name);
    EXPECT_EQ(weeks[i]["begin"], expected[i].begin);
    EXPECT_EQ(weeks[i]["end"], expected[i].end);
    EXPECT_EQ(weeks[i]["days"], expected[i].days);
    // Each week adds up the days it holds.
    std::int64_t minutes = 0;
    std::int64_t calls = 0;
    for (const Json& day : dayRecords) {
      int number = dayOfIso(day["date"]);
      if (number >= dayOfIso(expected[i].begin) && number <= dayOfIso(expected[i].end)) {
        minutes += day["onlineMinutes"].get<std::int64_t>();
        calls += day["calls"].get<std::int64_t>();
      }
    }
    // Without this, a week that matched no day would pass by comparing 0 with 0.
    EXPECT_GT(minutes, 0);
    EXPECT_EQ(weeks[i]["onlineMinutes"], minutes);
    EXPECT_EQ(weeks[i]["calls"], calls);
    // The line feed before and the space after tie the name to the start of a table row.
    EXPECT_NE(table.output.find(std::string("\n") + expected[i].name + " "), std::string::npos)
        << table.output;
  }
  writeFile("weeks.csv", csv.output);
  Json rows = readCsvWithPython("weeks.csv");
  ASSERT_EQ(rows.size(), weeks.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]["week"], weeks[i]["period"]);
    // The CSV's fields come back as text, so the JSON's numbers are turned into text to compare.
    EXPECT_EQ(rows[i]["onlineMinutes"], std::to_string(weeks[i]["onlineMinutes"].get<int>()));
    EXPECT_EQ(rows[i]["calls"], std::to_string(weeks[i]["calls"].get<int>()));
  }
  // Without --begin: the last twelve weeks, from a Monday.
  Json recent = Json::parse(runReportBinary("-w --json N1.CFG --today 2027-01-11").output);
  const Json& span = recent["series"][0]["weeks"]["span"];
  EXPECT_EQ(span["end"], "2027-01-10");
  int first = dayOfIso(span["begin"]);
  // The span may also start at the report's own first day, which need not be a Monday.
  EXPECT_TRUE(first == weekOf(first).first || first == dayOfIso(recent["begin"])) << span;
  // 84 days before 2027-01-10 is 2026-10-18, the day before the Monday on which twelve whole weeks
  // would begin.
  EXPECT_GE(first, dayOfIso("2027-01-10") - 12 * 7);
}

}  // namespace
