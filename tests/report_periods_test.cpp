// The real kelbro-report's periods as a sysop reads them: a node's busy
// share alone and among nodes of different ages, complete days only (on New
// Year's Day, on a month's last day, on an ordinary day, and with today so
// far), one rule for a share past 16 bits, and the busiest days ranked over
// every complete day.  Each figure is read from the table, from the JSON as
// Python's json module reads it, from the CSV as its csv module reads it,
// from the one line and from the web page, and must be the same in all.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "log/date_text.h"
#include "loggen/log_generator.h"
#include "support/memory_file.h"
#include "support/node_config.h"
#include "support/python_readers.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

using Json = nlohmann::json;
using Cells = std::vector<std::string>;

std::string today() { return " --today 2026-12-20"; }

std::string generated(std::uint64_t seed, std::uint64_t bytes) {
  LogGeneratorOptions options;
  options.seed = seed;
  options.targetBytes = bytes;
  options.lastDay = calendarDateFromYmd(2026, 12, 19);
  return generateLog(options);
}

int dayOf(int year, int month, int day) { return dayNumber(calendarDateFromYmd(year, month, day)); }

// One caller's block on `day`, from `login` to `logout`.
std::string block(int day, const char* login, const char* logout) {
  char date[dateTextSize];
  formatDateText(dateOfDayNumber(day), date);
  return std::string(login) + " CONNECT 9600\r\n" + login + " " + date + "\r\n" + login +
         " Login: Ann Lee\r\n" + logout + " Logout: Ann Lee\r\n" + logout + " ----------------\r\n";
}

Process run(const std::string& arguments) {
  Process process = runReportBinary(arguments);
  EXPECT_EQ(process.code, 0) << arguments << ": " << process.errors;
  return process;
}

// The output of `arguments`, written to `file` and read back by Python.
Json csvOf(const std::string& arguments, const char* file = "out.csv") {
  writeFile(file, run(arguments + " --csv --fields all").output);
  return readCsvWithPython(file);
}

Json jsonOf(const std::string& arguments, const char* file = "out.json") {
  writeFile(file, run(arguments + " --json").output);
  return readJsonWithPython(file);
}

// A table's line split into its cells: they stand two blanks or more apart.
Cells cellsOf(const std::string& line) {
  Cells cells;
  std::size_t at = line.find_first_not_of(' ');
  while (at != std::string::npos && at < line.size()) {
    std::size_t end = line.find("  ", at);
    cells.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
  }
  return cells;
}

// Each of a table's sections by its heading up to the first comma ("node
// 2: days"), with the cells of its rows; the lines under a summary's table
// are left out.
std::map<std::string, std::vector<Cells>> tableSections(const std::string& output) {
  std::map<std::string, std::vector<Cells>> sections;
  std::istringstream lines(output);
  std::string section;
  bool headings = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      section.clear();
    } else if (section.empty()) {
      if (line.rfind("node ", 0) == 0 || line.rfind("BBS: ", 0) == 0) {
        section = line.substr(0, line.find(','));
        sections[section];
        headings = true;
      }
    } else if (headings) {
      headings = false;
    } else if (Cells cells = cellsOf(line); cells.size() >= 9) {
      sections[section].push_back(cells);
    }
  }
  return sections;
}

// The series named `name` in a JSON report.
const Json& seriesNamed(const Json& report, const std::string& name) {
  for (const Json& series : report["series"]) {
    if (series["name"] == name)
      return series;
  }
  static const Json none;
  ADD_FAILURE() << "no series " << name;
  return none;
}

// The members of a series but the spans of its views, which are the
// report's and so begin with the oldest log.
Json withoutSpans(Json series) {
  for (auto& [view, value] : series.items()) {
    if (value.is_object())
      value.erase("span");
  }
  return series;
}

// The rows of a CSV that belong to `series`.  A column of a speed that
// only another series' rows give is left out: it holds 0 here.
Json rowsOf(const Json& rows, const std::string& series) {
  Json found = Json::array();
  for (const Json& row : rows) {
    if (row["series"] != series)
      continue;
    Json own = Json::object();
    for (const auto& [column, value] : row.items()) {
      if (column.rfind("callsBySpeed.", 0) != 0 || (value != "0" && value != ""))
        own[column] = value;
    }
    found.push_back(own);
  }
  return found;
}

// Three nodes whose logs begin on different days (the youngest a week
// before today): each node's figures, busy shares above all, are the same
// alone and among the others, in the table, the JSON, the CSV and the web
// page; and the years before any log begins show no rows.
TEST(ReportPeriods, ANodesShareIsTheSameAloneAndAmongNodesOfDifferentAges) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's parsers, which read the outputs back, are the build machine's; the "
                  "Linux builds check the same bytes with them";
#endif
  ScratchDir dir;
  writeFile("NODE1.LOG", generated(1, 1u << 20));
  writeFile("NODE2.LOG", generated(2, 200u << 10));
  writeFile("NODE3.LOG", generated(3, 600u << 10));
  writeFile("N1.CFG", nodeConfigOf(1, 18, "NODE1.LOG"));
  writeFile("N2.CFG", nodeConfigOf(2, 6, "NODE2.LOG"));
  writeFile("N3.CFG", nodeConfigOf(3, 10, "NODE3.LOG"));
  const std::string all = " N1.CFG N2.CFG N3.CFG" + std::string(today());
  Json among = jsonOf("-d -m -y -t 40" + all, "among.json");
  Json amongSummary = jsonOf(all, "among-summary.json");
  std::map<std::string, std::vector<Cells>> amongTable = tableSections(run(all).output);
  for (auto& [key, rows] : tableSections(run("-d -m -y -t 40" + all).output))
    amongTable[key] = rows;
  Json amongCsv = csvOf(all, "among.csv");
  Json amongDays = csvOf("-d" + all, "among-days.csv");
  std::filesystem::create_directory("among");
  std::filesystem::create_directory("alone");
  run("--html among" + all);
  Json amongPage = readPageWithPython("among/index.html");
  std::vector<std::string> firstDays;
  for (int node = 1; node <= 3; ++node) {
    std::string name = "node " + std::to_string(node);
    SCOPED_TRACE(name);
    std::string alone = " N" + std::to_string(node) + ".CFG" + today();
    Json json = jsonOf("-d -m -y -t 40" + alone);
    EXPECT_EQ(withoutSpans(seriesNamed(json, name)), withoutSpans(seriesNamed(among, name)));
    EXPECT_EQ(seriesNamed(jsonOf(alone), name), seriesNamed(amongSummary, name));
    firstDays.push_back(seriesNamed(json, name)["years"]["years"][0]["begin"]);
    std::map<std::string, std::vector<Cells>> table = tableSections(run(alone).output);
    for (auto& [key, rows] : tableSections(run("-d -m -y -t 40" + alone).output))
      table[key] = rows;
    ASSERT_EQ(table.size(), 5u);
    for (const auto& [key, rows] : table) {
      SCOPED_TRACE(key);
      EXPECT_FALSE(rows.empty());
      EXPECT_EQ(rows, amongTable[key]);
    }
    EXPECT_EQ(rowsOf(csvOf(alone), name), rowsOf(amongCsv, name));
    EXPECT_EQ(rowsOf(csvOf("-d" + alone), name), rowsOf(amongDays, name));
    run("--html alone" + alone);
    std::string id = "node-" + std::to_string(node);
    EXPECT_EQ(readPageWithPython("alone/index.html")["sections"][id]["figures"],
              amongPage["sections"][id]["figures"]);
  }
  // The logs are of different ages, the youngest four days old.
  EXPECT_EQ(firstDays[1], "2026-12-16");
  EXPECT_NE(firstDays[0], firstDays[2]);
  // Years from long before any log: only the one that has days.
  Json years = jsonOf("-y --begin 2020" + all);
  for (const Json& series : years["series"]) {
    SCOPED_TRACE(series["name"].get<std::string>());
    ASSERT_EQ(series["years"]["years"].size(), 1u);
    EXPECT_EQ(series["years"]["years"][0]["period"], "2026");
  }
}

// Every period row of every view, in every series of three nodes of
// different ages, the same in the table, the JSON and the CSV: each figure
// the table shows, the busy share with its "-", null or empty field.
TEST(ReportPeriods, EveryViewsFiguresAgreeAcrossTheForms) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's parsers, which read the outputs back, are the build machine's";
#endif
  ScratchDir dir;
  writeFile("NODE1.LOG", generated(1, 600u << 10));
  writeFile("NODE2.LOG", generated(2, 200u << 10));
  writeFile("N1.CFG", nodeConfigOf(1, 18, "NODE1.LOG"));
  writeFile("N2.CFG", nodeConfigOf(2, 6, "NODE2.LOG"));
  struct View {
    const char* arguments;
    const char* heading;  // in the table, after the series' name
    const char* member;   // in the JSON, and its list
    const char* list;
  };
  const View views[] = {
      {"", "summary", "summary", "periods"},
      {"-d --begin 2026-12-01", "days", "days", "days"},
      {"-m --begin 2026-11", "months", "months", "months"},
      {"-y --begin 2020", "years", "years", "years"},
      {"-t 12", "top 12 days by minutes", "top", "days"},
      {"-d --end today", "days", "days", "days"},
  };
  const char* const keys[] = {"onlineMinutes",   "busyPercent", "calls",
                              "logins",          "downloads",   "uploads",
                              "messagesEntered", "newUsers",    "changePercent"};
  for (const View& view : views) {
    SCOPED_TRACE(view.arguments);
    std::string arguments = std::string(view.arguments) + " N1.CFG N2.CFG" + today();
    std::map<std::string, std::vector<Cells>> table = tableSections(run(arguments).output);
    Json json = jsonOf(arguments);
    Json csv = csvOf(arguments);
    std::size_t at = 0;
    for (const Json& series : json["series"]) {
      std::string name = series["name"];
      SCOPED_TRACE(name);
      const std::vector<Cells>& rows = table[name + ": " + view.heading];
      // The summary's periods are members by name, in the table's order.
      const Json& list = series[view.member][view.list];
      std::vector<Json> records;
      for (const char* period :
           {"yesterday", "thisMonth", "lastMonth", "thisYear", "lastYear", "all"}) {
        if (list.is_object())
          records.push_back(list[period]);
      }
      for (const Json& record : list) {
        if (list.is_array())
          records.push_back(record);
      }
      ASSERT_EQ(rows.size(), records.size());
      ASSERT_FALSE(rows.empty());
      for (std::size_t r = 0; r < rows.size(); ++r, ++at) {
        SCOPED_TRACE(rows[r][0]);
        ASSERT_LT(at, csv.size());
        EXPECT_EQ(csv[at]["series"], name);
        for (std::size_t k = 0; k < std::size(keys); ++k) {
          const Json& value = records[r][keys[k]];
          std::string shown = value.is_null() ? "" : std::to_string(value.get<long long>());
          std::string inTable = shown;
          if (std::string(keys[k]) == "busyPercent")
            inTable = value.is_null() ? "-" : shown + "%";
          bool change = std::string(keys[k]) == "changePercent";
          if (change)
            inTable = value.is_null() ? "-" : (value >= 0 ? "+" : "") + shown + " %";
          // The busiest days are of no period with one before it: their
          // table has no change column, and the bar follows the figures.
          if (change && std::string(view.member) == "top")
            EXPECT_TRUE(value.is_null()) << value;
          else
            EXPECT_EQ(rows[r][k + 1], inTable) << keys[k];
          EXPECT_EQ(csv[at][keys[k]], shown) << keys[k];
        }
      }
      // The summary's CSV has the month's estimate after its periods.
      // A summary without an estimate (the 1st of a month) has no such
      // member, and a const lookup of a missing member is undefined.
      const Json& summary = series[view.member];
      Json estimate = summary.is_object() ? summary.value("thisMonthEstimate", Json()) : Json();
      if (std::string(view.member) == "summary" && !estimate.is_null()) {
        ASSERT_LT(at, csv.size());
        EXPECT_EQ(csv[at]["period"], "thisMonthEstimate");
        EXPECT_EQ(csv[at]["onlineMinutes"], std::to_string(estimate["onlineMinutes"].get<int>()));
        EXPECT_EQ(csv[at]["calls"], std::to_string(estimate["calls"].get<int>()));
        ++at;
      }
    }
    EXPECT_EQ(at, csv.size());
  }
}

// What one period of the summary shows.
struct Shown {
  const char* key;    // in the JSON and the CSV
  const char* label;  // in the table
  int days;
  long long minutes;
  std::optional<long long> busy;
  bool soFar;
};

// Every form of the summary against the expected periods: the table, the
// JSON, the CSV and the one line.
void expectSummary(const std::string& arguments, const std::vector<Shown>& periods) {
  std::vector<Cells> table = tableSections(run(arguments).output)["node 1: summary"];
  Json json = jsonOf(arguments)["series"][0]["summary"]["periods"];
  Json csv = csvOf(arguments);
  std::vector<std::string> oneline;
  std::istringstream fields(run(arguments + " --oneline").output);
  for (std::string field; std::getline(fields, field, ';');)
    oneline.push_back(field);
  // After the five fields of the head, eight a period; last year last.
  const char* const onelineOrder[] = {"yesterday", "thisMonth", "lastMonth",
                                      "thisYear",  "all",       "lastYear"};
  ASSERT_EQ(table.size(), periods.size());
  // The CSV's last row is the month's estimate, from its second day on.
  bool paced = periods[1].days > 0;  // this month has a complete day
  ASSERT_EQ(csv.size(), periods.size() + (paced ? 1 : 0));
  // Then a change a period, and the estimate's minutes, calls and change.
  ASSERT_EQ(oneline.size(), 5 + 9 * periods.size() + 3);
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const Shown& e = periods[i];
    SCOPED_TRACE(e.key);
    std::string busy = e.busy ? std::to_string(*e.busy) : "";
    EXPECT_EQ(table[i][0], std::string(e.label) + (e.soFar ? " (so far)" : ""));
    EXPECT_EQ(table[i][1], std::to_string(e.minutes));
    EXPECT_EQ(table[i][2], e.busy ? busy + "%" : "-");
    const Json& record = json[e.key];
    EXPECT_EQ(record["days"], e.days);
    EXPECT_EQ(record["onlineMinutes"], e.minutes);
    EXPECT_EQ(record["busyPercent"], e.busy ? Json(*e.busy) : Json(nullptr));
    EXPECT_EQ(record["soFar"], e.soFar);
    EXPECT_EQ(csv[i]["period"], e.key);
    EXPECT_EQ(csv[i]["days"], std::to_string(e.days));
    EXPECT_EQ(csv[i]["onlineMinutes"], std::to_string(e.minutes));
    EXPECT_EQ(csv[i]["busyPercent"], busy);
    EXPECT_EQ(csv[i]["soFar"], e.soFar ? "true" : "false");
    std::size_t at = 5;
    while (at < oneline.size() && onelineOrder[(at - 5) / 8] != std::string(e.key))
      at += 8;
    ASSERT_LT(at, oneline.size());
    EXPECT_EQ(oneline[at], std::to_string(e.minutes));
    EXPECT_EQ(oneline[at + 1], busy);
  }
}

// A node open 10 hours with an hour of calls every day from 25 November to
// New Year's Day: every complete day is 10% busy.
void writeEveryDayLog() {
  std::string log;
  for (int day = dayOf(2026, 11, 25); day <= dayOf(2027, 1, 1); ++day)
    log += block(day, "10:00", "11:00");
  writeFile("NODE.LOG", log);
  writeFile("KELBRO.CFG", nodeConfigOf(1, 10, "NODE.LOG"));
}

TEST(ReportPeriods, TheSummaryCountsCompleteDaysOnNewYearsDayAtAMonthsEndAndAnyDay) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's parsers, which read the outputs back, are the build machine's";
#endif
  ScratchDir dir;
  writeEveryDayLog();
  const std::optional<long long> none;
  struct Case {
    const char* arguments;
    std::vector<Shown> periods;
  };
  const Case cases[] = {
      // This month and this year have no complete day yet; last year is whole.
      {"--today 2027-01-01",
       {{"yesterday", "Yesterday", 1, 60, 10, false},
        {"thisMonth", "This month", 0, 0, none, false},
        {"lastMonth", "Last month", 31, 1860, 10, false},
        {"thisYear", "This year", 0, 0, none, false},
        {"lastYear", "Last year", 37, 2220, 10, false},
        {"all", "All days", 37, 2220, 10, false}}},
      // Today so far counts in the figures, not in the shares.
      {"--today 2027-01-01 --end today",
       {{"yesterday", "Yesterday", 1, 60, 10, false},
        {"thisMonth", "This month", 0, 60, none, true},
        {"lastMonth", "Last month", 31, 1860, 10, false},
        {"thisYear", "This year", 0, 60, none, true},
        {"lastYear", "Last year", 37, 2220, 10, false},
        {"all", "All days", 37, 2280, 10, true}}},
      {"--today 2026-12-31",
       {{"yesterday", "Yesterday", 1, 60, 10, false},
        {"thisMonth", "This month", 30, 1800, 10, false},
        {"lastMonth", "Last month", 6, 360, 10, false},  // from the log's first day
        {"thisYear", "This year", 36, 2160, 10, false},
        {"lastYear", "Last year", 0, 0, none, false},
        {"all", "All days", 36, 2160, 10, false}}},
      {"--today 2026-12-15",
       {{"yesterday", "Yesterday", 1, 60, 10, false},
        {"thisMonth", "This month", 14, 840, 10, false},
        {"lastMonth", "Last month", 6, 360, 10, false},
        {"thisYear", "This year", 20, 1200, 10, false},
        {"lastYear", "Last year", 0, 0, none, false},
        {"all", "All days", 20, 1200, 10, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    expectSummary(c.arguments, c.periods);
  }
}

// The days end with yesterday unless --end today asks for today, which
// then shows as a day so far without a busy share; the 30 days of the
// bulletin are 30 complete days.
TEST(ReportPeriods, TheDaysEndWithYesterdayUnlessTodayIsAskedFor) {
  ScratchDir dir;
  writeEveryDayLog();
  struct Case {
    const char* arguments;
    const char* last;
    const char* lastInTable;
    Json busy;
  };
  const Case cases[] = {
      {"-d --today 2027-01-01", "2026-12-31", "2026-12-31", 10},
      {"-d --today 2027-01-01 --end 2027", "2026-12-31", "2026-12-31", 10},
      {"-d --today 2027-01-01 --end today", "2027-01-01", "2027-01-01 (so far)", nullptr},
      {"-d --today 2027-01-01 --end 2027-01-01", "2027-01-01", "2027-01-01 (so far)", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Json days = Json::parse(run(std::string(c.arguments) + " --json").output);
    const Json& rows = days["series"][0]["days"]["days"];
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back()["date"], c.last);
    EXPECT_EQ(rows.back()["busyPercent"], c.busy);
    EXPECT_EQ(rows.back()["soFar"], c.busy.is_null());
    EXPECT_EQ(rows.front()["soFar"], false);
    std::vector<Cells> table = tableSections(run(c.arguments).output)["node 1: days"];
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.back()[0], c.lastInTable);
    EXPECT_EQ(table.back()[2], c.busy.is_null() ? "-" : "10%");
  }
  // The CSV's own columns mark today when the range holds it.
  auto header = [](const std::string& csv) { return csv.substr(0, csv.find('\n')); };
  EXPECT_NE(header(run("-d --csv --today 2027-01-01 --end today").output).find(",soFar"),
            std::string::npos);
  EXPECT_EQ(header(run("-d --csv --today 2027-01-01").output).find("soFar"), std::string::npos);
  Process early = runReportBinary("--today 2027-01-01 --begin today");
  EXPECT_EQ(early.code, 2);
  EXPECT_NE(early.errors.find("comes after the last complete day, 2026-12-31"), std::string::npos)
      << early.errors;
  std::filesystem::create_directory("out");
  // The callers' bulletin names its month as the summary does.
  run("--ansi out callers --today 2027-01-01");
  EXPECT_NE(readFile("out/CALLERS.ANS").find("Top callers last month (01.12.26 to 31.12.26)"),
            std::string::npos);
  run("--ansi out callers --today 2026-12-31");
  EXPECT_NE(readFile("out/CALLERS.ANS").find("Top callers this month (01.12.26 to 30.12.26)"),
            std::string::npos);
  run("--ansi out days --today 2026-12-31");
  std::string bulletin = readFile("out/LAST30.ANS");
  EXPECT_NE(bulletin.find("(01.12.26 to 30.12.26)"), std::string::npos);
  EXPECT_NE(bulletin.find(" 1800 minutes = 10 % of open hours"), std::string::npos);
}

// A day far past what one open hour allows: 23 sessions of 1439 minutes,
// which the daily run sums to 16 bits' 32,767 minutes and a share of
// 54,611%, held to 32,767% in its record.  The day's own row keeps the
// daily run's value, the summary's periods do not limit it, in every form.
TEST(ReportPeriods, OneRuleForAShareAbove16Bits) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's parsers, which read the outputs back, are the build machine's";
#endif
  ScratchDir dir;
  std::string log;
  for (int i = 0; i < 23; ++i)
    log += block(dayOf(2026, 12, 19), "00:00", "23:59");
  writeFile("NODE.LOG", log);
  writeFile("KELBRO.CFG", nodeConfigOf(1, 1, "NODE.LOG"));
  const long long period = 100 * 32767 / 60;
  std::vector<Shown> periods = {
      {"yesterday", "Yesterday", 1, 32767, period, false},
      {"thisMonth", "This month", 1, 32767, period, false},
      {"lastMonth", "Last month", 0, 0, std::nullopt, false},
      {"thisYear", "This year", 1, 32767, period, false},
      {"lastYear", "Last year", 0, 0, std::nullopt, false},
      {"all", "All days", 1, 32767, period, false},
  };
  expectSummary(today(), periods);
  for (const char* view : {"-d", "-t 1"}) {
    SCOPED_TRACE(view);
    std::string arguments = view + std::string(today());
    std::vector<Cells> table = tableSections(run(arguments).output).begin()->second;
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0][2], "32767%");
    Json json = jsonOf(arguments)["series"][0];
    const Json& day = json.contains("days") ? json["days"]["days"][0] : json["top"]["days"][0];
    EXPECT_EQ(day["busyPercent"], 32767);
    EXPECT_EQ(csvOf(arguments)[0]["busyPercent"], "32767");
  }
}

// The busiest days are ranked over every complete day from the log's first:
// a quiet day of 0 minutes above a day of -15 (a logout before its login
// within the hour), and today not at all.
TEST(ReportPeriods, TopDaysRankEveryCompleteDay) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's csv module, which reads the CSV back, is the build machine's";
#endif
  ScratchDir dir;
  writeFile("NODE.LOG", block(dayOf(2026, 12, 15), "10:30", "10:15") +
                            block(dayOf(2026, 12, 17), "10:00", "10:40") +
                            block(dayOf(2026, 12, 20), "10:00", "12:00"));
  writeFile("KELBRO.CFG", nodeConfigOf(1, 10, "NODE.LOG"));
  const char* const order[] = {"2026-12-17", "2026-12-16", "2026-12-18", "2026-12-19",
                               "2026-12-15"};
  const char* const minutes[] = {"40", "0", "0", "0", "-15"};
  std::string arguments = "-t 10" + std::string(today()) + " --end today";
  std::vector<Cells> table = tableSections(run(arguments).output)["node 1: top 10 days by minutes"];
  Json json = jsonOf(arguments)["series"][0]["top"]["days"];
  Json csv = csvOf(arguments);
  ASSERT_EQ(table.size(), 5u);
  ASSERT_EQ(json.size(), 5u);
  ASSERT_EQ(csv.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_EQ(table[i][0], order[i]);
    EXPECT_EQ(table[i][1], minutes[i]);
    EXPECT_EQ(json[i]["date"], order[i]);
    EXPECT_EQ(std::to_string(json[i]["onlineMinutes"].get<long long>()), minutes[i]);
    EXPECT_EQ(csv[i]["day"], order[i]);
    EXPECT_EQ(csv[i]["onlineMinutes"], minutes[i]);
    EXPECT_EQ(table[i][2], csv[i]["busyPercent"].get<std::string>() + "%");
  }
}

}  // namespace
