// The change of each period's minutes on the period before and the month
// under way at its pace, from the real kelbro-report on a log whose every
// day has minutes of its own: on the first and the last day of a month, on
// New Year's Day, and in ISO weeks across a year's end.  Each figure is read
// from the table, from the JSON and the CSV as Python's parsers read them,
// from the one line, from the last-30-days bulletin and from the web page,
// and is checked against sums the test makes of the days itself.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "log/date_text.h"
#include "support/node_config.h"
#include "support/python_readers.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

using Json = nlohmann::json;
using Change = std::optional<long long>;

int dayOf(int year, int month, int day) { return dayNumber(calendarDateFromYmd(year, month, day)); }

const int firstDay = dayOf(2026, 11, 1);  // a whole November, December and January
const int lastDay = dayOf(2027, 1, 31);

// The minutes of a day: anything from 20 to 80, different from day to day.
int minutesOn(int day) { return 20 + (day * 37) % 61; }

long long minutesFrom(int first, int last) {
  long long sum = 0;
  for (int day = first; day <= last; ++day)
    sum += minutesOn(day);
  return sum;
}

// Rounded half away from zero.
long long rounded(long long numerator, long long denominator) {
  long long half = denominator / 2;
  return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

long long changeOf(long long now, long long before) {
  return rounded((now - before) * 100, before);
}

// One call a day, from 10:00 for the day's minutes.
std::string writeLog() {
  std::string log;
  for (int day = firstDay; day <= lastDay; ++day) {
    char date[dateTextSize];
    formatDateText(dateOfDayNumber(day), date);
    char logout[8];
    std::snprintf(logout, sizeof logout, "%02d:%02d", 10 + minutesOn(day) / 60,
                  minutesOn(day) % 60);
    log += std::string("10:00 CONNECT 9600\r\n10:00 ") + date + "\r\n10:00 Login: Ann Lee\r\n" +
           logout + " Logout: Ann Lee\r\n" + logout + " ----------------\r\n";
  }
  writeFile("NODE.LOG", log);
  writeFile("KELBRO.CFG", NodeConfig{}.text());
  return "KELBRO.CFG";
}

Process run(const std::string& arguments) {
  Process process = runReportBinary(arguments);
  EXPECT_EQ(process.code, 0) << arguments << ": " << process.errors;
  return process;
}

Json jsonOf(const std::string& arguments) {
  writeFile("out.json", run(arguments + " --json").output);
  return readJsonWithPython("out.json");
}

Json csvOf(const std::string& arguments) {
  writeFile("out.csv", run(arguments + " --csv --fields all").output);
  return readCsvWithPython("out.csv");
}

// "+12 %", "-3 %", or "-" for none: the table's cell.
std::string cellOf(Change change) {
  if (!change)
    return "-";
  std::string cell = *change >= 0 ? "+" : "";
  cell += std::to_string(*change);
  return cell + " %";
}

Json jsonOf(Change change) { return change ? Json(*change) : Json(nullptr); }

// The change cell of each of a table's lines that begin with one of
// `labels`: the one after the name and the eight figures, the cells
// standing two blanks or more apart.
std::vector<std::string> changeCells(const std::string& table,
                                     const std::vector<std::string>& labels) {
  std::vector<std::string> cells;
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    for (const std::string& label : labels) {
      if (line.rfind(label + "  ", 0) != 0)
        continue;
      std::vector<std::string> row;
      for (std::size_t at = 0; at < line.size();) {
        std::size_t end = line.find("  ", at);
        row.push_back(line.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
      }
      cells.push_back(row.size() > 9 ? row[9] : "(no change cell)");
    }
  }
  return cells;
}

struct Estimate {
  int completeDays;
  long long minutes;
  long long calls;
  Change change;
};

// The summary's periods, in the table's order, each with its kind's period
// before it; and the month's estimate.
struct Expected {
  Change yesterday, thisMonth, lastMonth, thisYear, lastYear, all;
  std::optional<Estimate> estimate;
};

Expected expectedOn(int today) {
  CalendarDate date = dateOfDayNumber(today);
  int monthFirst = today - date.day + 1;
  CalendarDate before = dateOfDayNumber(monthFirst - 1);
  int lastMonthFirst = monthFirst - before.day;
  int monthDays = lastDayOfMonth(date.month, date.year);
  Expected e{};
  // Yesterday on the day before, when the log holds it.
  if (today - 2 >= firstDay)
    e.yesterday = changeOf(minutesOn(today - 1), minutesOn(today - 2));
  // Last month on the month before, when the log holds all of that.
  int monthBeforeFirst = lastMonthFirst - dateOfDayNumber(lastMonthFirst - 1).day;
  long long lastMonth = minutesFrom(lastMonthFirst, monthFirst - 1);
  if (monthBeforeFirst >= firstDay)
    e.lastMonth = changeOf(lastMonth, minutesFrom(monthBeforeFirst, lastMonthFirst - 1));
  // This month, this year and all days are never whole; no year is.
  int complete = today - monthFirst;
  if (complete > 0) {
    long long minutes = rounded(minutesFrom(monthFirst, today - 1) * monthDays, complete);
    Change change;
    if (lastMonthFirst >= firstDay)
      change = changeOf(minutes, lastMonth);
    e.estimate = Estimate{complete, minutes, monthDays, change};
  }
  return e;
}

TEST(ReportChange, TheSummaryInEveryFormOnTheFirstAndLastDaysOfAMonth) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's parsers, which read the outputs back, are the build machine's";
#endif
  ScratchDir dir;
  std::string config = writeLog();
  struct Case {
    const char* today;
    int day;
  } cases[] = {
      {"2026-12-01", dayOf(2026, 12, 1)},   // no complete day of December; no October
      {"2026-12-31", dayOf(2026, 12, 31)},  // December's last day: 30 complete days
      {"2027-01-01", dayOf(2027, 1, 1)},    // New Year's Day: last month is December
      {"2027-01-02", dayOf(2027, 1, 2)},    // one day drawn out over 31
      {"2027-01-31", dayOf(2027, 1, 31)},
  };
  const char* const keys[] = {"yesterday", "thisMonth", "lastMonth", "thisYear", "lastYear", "all"};
  const std::vector<std::string> labels{"Yesterday", "This month", "Last month",
                                        "This year", "Last year",  "All days"};
  std::filesystem::create_directory("bulletins");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today);
    Expected e = expectedOn(c.day);
    const Change changes[] = {e.yesterday, e.thisMonth, e.lastMonth, e.thisYear, e.lastYear, e.all};
    std::string arguments = config + " --today " + c.today;

    std::string table = run(arguments).output;
    std::vector<std::string> cells = changeCells(table, labels);
    ASSERT_EQ(cells.size(), 6u) << table;
    Json json = jsonOf(arguments)["series"][0]["summary"];
    Json csv = csvOf(arguments);
    std::string line = run(arguments + " --oneline").output;
    std::vector<std::string> oneline{""};
    for (char c : line.substr(0, line.find('\n'))) {
      if (c == ';')
        oneline.emplace_back();
      else
        oneline.back() += c;
    }
    ASSERT_EQ(oneline.size(), 5u + 6 * 8 + 6 + 3);
    // The one line gives last year last, its changes in the same order.
    const int onelineOrder[] = {0, 1, 2, 3, 5, 4};
    for (int p = 0; p < 6; ++p) {
      SCOPED_TRACE(keys[p]);
      EXPECT_EQ(cells[p], cellOf(changes[p]));
      EXPECT_EQ(json["periods"][keys[p]]["changePercent"], jsonOf(changes[p]));
      EXPECT_EQ(csv[p]["period"], keys[p]);
      EXPECT_EQ(csv[p]["changePercent"], changes[p] ? std::to_string(*changes[p]) : "");
      EXPECT_EQ(oneline[53 + static_cast<std::size_t>(p)],
                changes[onelineOrder[p]] ? std::to_string(*changes[onelineOrder[p]]) : "");
    }

    run(arguments + " --ansi bulletins days");
    std::string bulletin = readFile("bulletins/LAST30.ANS");
    std::filesystem::remove_all("web");
    run(arguments + " --html web");
    Json figures = readPageWithPython("web/index.html")["sections"]["node-1"]["figures"];
    if (e.yesterday)
      EXPECT_EQ(figures["changePercent"], cellOf(e.yesterday) + " on the day before");
    else
      EXPECT_FALSE(figures.contains("changePercent")) << figures;
    if (!e.estimate) {
      EXPECT_EQ(table.find("at its pace"), std::string::npos) << table;
      EXPECT_TRUE(json["thisMonthEstimate"].is_null()) << json["thisMonthEstimate"];
      EXPECT_EQ(csv.size(), 6u);
      EXPECT_EQ(oneline[59] + oneline[60] + oneline[61], "");
      EXPECT_EQ(bulletin.find("at its pace"), std::string::npos);
      EXPECT_FALSE(figures.contains("estimateOnlineMinutes")) << figures;
      continue;
    }
    const Estimate& pace = *e.estimate;
    std::string change = pace.change ? " (" + cellOf(pace.change) + " on last month)" : "";
    EXPECT_NE(table.find("This month at its pace: " + std::to_string(pace.minutes) + " minutes, " +
                         std::to_string(pace.calls) + " calls" + change + "\n"),
              std::string::npos)
        << table;
    const Json& estimate = json["thisMonthEstimate"];
    EXPECT_EQ(estimate["completeDays"], pace.completeDays);
    EXPECT_EQ(estimate["onlineMinutes"], pace.minutes);
    EXPECT_EQ(estimate["calls"], pace.calls);
    EXPECT_EQ(estimate["changePercent"], jsonOf(pace.change));
    ASSERT_EQ(csv.size(), 7u);
    EXPECT_EQ(csv[6]["period"], "thisMonthEstimate");
    EXPECT_EQ(csv[6]["days"], std::to_string(pace.completeDays));
    EXPECT_EQ(csv[6]["onlineMinutes"], std::to_string(pace.minutes));
    EXPECT_EQ(csv[6]["calls"], std::to_string(pace.calls));
    EXPECT_EQ(csv[6]["changePercent"], pace.change ? std::to_string(*pace.change) : "");
    EXPECT_EQ(csv[6]["busyPercent"], "");  // not estimated
    EXPECT_EQ(oneline[59], std::to_string(pace.minutes));
    EXPECT_EQ(oneline[60], std::to_string(pace.calls));
    EXPECT_EQ(oneline[61], pace.change ? std::to_string(*pace.change) : "");
    // The bulletin and the page group the digits of a long number.
    std::string grouped = std::to_string(pace.minutes);
    if (grouped.size() >= 5)
      grouped = grouped.substr(0, grouped.size() - 3) + "," + grouped.substr(grouped.size() - 3);
    EXPECT_NE(bulletin.find(" This month at its pace.. " + grouped + " minutes" + change + "\r\n"),
              std::string::npos)
        << bulletin;
    EXPECT_EQ(figures["estimateOnlineMinutes"], grouped);
    EXPECT_EQ(figures["estimateCalls"], std::to_string(pace.calls));
    if (pace.change)
      EXPECT_EQ(figures["estimateChangePercent"], cellOf(pace.change) + " on last month");
    else
      EXPECT_FALSE(figures.contains("estimateChangePercent")) << figures;
  }
}

// The rows of the period views, each with its change on the period before:
// none for a period the range or the log holds only in part, or whose
// period before it does not hold whole.
TEST(ReportChange, EachRowOfTheViewsOnThePeriodBefore) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's parsers, which read the outputs back, are the build machine's";
#endif
  ScratchDir dir;
  std::string config = writeLog();
  auto weekChange = [](int monday) {
    return Change(changeOf(minutesFrom(monday, monday + 6), minutesFrom(monday - 7, monday - 1)));
  };
  const int w53 = dayOf(2026, 12, 28);  // 2026-W53: Monday 28 December to Sunday 3 January
  const Change none;
  struct Case {
    const char* arguments;
    const char* member;  // in the JSON, and its list
    const char* first;   // the CSV's column that names a row
    std::vector<std::string> labels;
    std::vector<Change> changes;
    std::vector<std::string> begins;  // of each row, in the JSON
  };
  const Case cases[] = {
      // Across a year's end: 2026 has an ISO week 53, and its change on W52
      // goes over the turn of the year as W01's on it does.
      {"-w --begin 2026-12-21 --today 2027-01-12",
       "weeks",
       "week",
       {"2026-W52", "2026-W53", "2027-W01", "2027-W02"},
       {none, weekChange(w53), weekChange(w53 + 7), none},  // W51 is before the range
       {"2026-12-21", "2026-12-28", "2027-01-04", "2027-01-11"}},
      {"-m --begin 2026-11 --today 2027-01-15",
       "months",
       "month",
       {"2026-11", "2026-12", "2027-01"},
       {none,
        changeOf(minutesFrom(dayOf(2026, 12, 1), dayOf(2026, 12, 31)),
                 minutesFrom(firstDay, dayOf(2026, 11, 30))),
        none},
       {"2026-11-01", "2026-12-01", "2027-01-01"}},
      {"-y --today 2027-01-15", "years", "year", {"2026", "2027"}, {none, none}, {}},
      {"-d --begin 2026-12-31 --today 2027-01-03",
       "days",
       "day",
       {"2026-12-31", "2027-01-01", "2027-01-02"},
       {none, changeOf(minutesOn(dayOf(2027, 1, 1)), minutesOn(dayOf(2026, 12, 31))),
        changeOf(minutesOn(dayOf(2027, 1, 2)), minutesOn(dayOf(2027, 1, 1)))},
       {}},
      // The log's first day has no day before it.
      {"-d --begin 2026-10-30 --end 2026-11-02 --today 2026-11-10",
       "days",
       "day",
       {"2026-11-01", "2026-11-02"},
       {none, changeOf(minutesOn(firstDay + 1), minutesOn(firstDay))},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string arguments = config + " " + c.arguments;
    std::string table = run(arguments).output;
    std::vector<std::string> cells = changeCells(table, c.labels);
    Json rows = jsonOf(arguments)["series"][0][c.member][c.member];
    Json csv = csvOf(arguments);
    ASSERT_EQ(cells.size(), c.labels.size()) << table;
    ASSERT_EQ(rows.size(), c.labels.size());
    ASSERT_EQ(csv.size(), c.labels.size());
    for (std::size_t r = 0; r < c.labels.size(); ++r) {
      SCOPED_TRACE(c.labels[r]);
      EXPECT_EQ(cells[r], c.changes[r] ? cellOf(c.changes[r]) : "-");
      EXPECT_EQ(rows[r]["changePercent"], jsonOf(c.changes[r]));
      EXPECT_EQ(csv[r][c.first], c.labels[r]);
      EXPECT_EQ(csv[r]["changePercent"], c.changes[r] ? std::to_string(*c.changes[r]) : "");
      if (!c.begins.empty()) {
        EXPECT_EQ(rows[r]["begin"], c.begins[r]);
      }
    }
  }
  // The months view ends with the month under way at its pace, as the
  // summary does.
  std::string months = run(config + " -m --today 2027-01-15").output;
  EXPECT_NE(months.find("This month at its pace: "), std::string::npos) << months;
}

}  // namespace
