// The real kelbro-report on generated and hand-made logs: its JSON read by a
// JSON parser and held against the table and the daily scan, its CSV read
// back by Python's csv module, several nodes against the whole BBS, a caller
// left out, ranges at month and year ends, and its exit codes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "log/date_text.h"
#include "log/day_fields.h"
#include "log/log_scanner.h"
#include "log/session_time.h"
#include "loggen/log_generator.h"
#include "support/memory_file.h"
#include "support/node_config.h"
#include "support/python_readers.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

using Json = nlohmann::json;

// The log's last full day is the 19th, the day before the date in `today`, so "yesterday" has
// sessions in it. The same seed and size give the same bytes each time, which lets a test compare
// separate runs of the binary.
std::string generated(std::uint64_t seed, std::uint64_t bytes) {
  LogGeneratorOptions options;
  options.seed = seed;
  options.targetBytes = bytes;
  options.lastDay = calendarDateFromYmd(2026, 12, 19);
  return generateLog(options);
}

// Two nodes with logs of their own, in the current directory.
void writeTwoNodes() {
  writeFile("NODE1.LOG", generated(1, 600u << 10));
  writeFile("NODE2.LOG", generated(2, 400u << 10));
  writeFile("N1.CFG", nodeConfigOf(1, 18, "NODE1.LOG"));
  writeFile("N2.CFG", nodeConfigOf(2, 6, "NODE2.LOG"));
}

// Fixes the program's idea of the current day, so that relative periods do not depend on the
// clock. The leading blank lets it be appended straight to other arguments.
const char today[] = " --today 2026-12-20";

// EXPECT rather than ASSERT, as gtest's ASSERT macros can return only from a function without a
// result. After a failed run the parse still takes place, and it throws if the output is not whole
// JSON.
Json jsonOf(const Process& run) {
  EXPECT_EQ(run.code, 0) << run.errors;
  return Json::parse(run.output);
}

// Splits at runs of white space, so the padding that lines up the table's columns does not matter.
// A blank line gives an empty vector, which callers must check for before they look at the first
// word.
std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

// The expected values come from scanLog called directly in this process, not from the binary under
// test. It looks for a day by its text in the log, such as "19th December, 2026", so the day
// number is turned back into that form first. The caller fills in busyPercent, which depends on
// the node's open hours.
DayStatistics dailyScan(const std::string& log, int day) {
  char dateText[dateTextSize];
  formatDateText(dateOfDayNumber(day), dateText);
  MemoryFile file(log);
  DayStatistics stats{};
  EXPECT_EQ(scanLog(file.fd(), dateText, stats), ScanStatus::ok);
  return stats;
}

// Takes the parts by fixed position: "2026-12-19" gives 2026 from offset 0, 12 from offset 5 and
// 19 from offset 8. The text must therefore have its leading zeros.
int dayOfIso(const std::string& iso) {
  return dayNumber(calendarDateFromYmd(std::stoi(iso.substr(0, 4)), std::stoi(iso.substr(5, 2)),
                                       std::stoi(iso.substr(8, 2))));
}

TEST(ReportBinary, HelpVersionAndWrongCommandLines) {
  ScratchDir dir;
  struct Case {
    const char* arguments;
    int code;
    const char* output;  // found in standard output
    const char* errors;  // found in standard error
  };
  const Case cases[] = {
      {"--help", 0, "usage: kelbro-report [OPTIONS] [CONFIG...]", ""},
      {"--version", 0, "KELBRO 1.5 for BBBS\n", ""},
      {"--bogus", 2, "", "usage: kelbro-report [OPTIONS] [CONFIG...]"},
      {"--begin 2026-02-30", 2, "", "--begin: \"2026-02-30\" is no date"},
      {"--begin 2026-12-10 --end 2026-12-01", 2, "", "comes after --end"},
      {"--top 0", 2, "", "usage:"},
      {"--csv -d -m", 2, "", "--csv writes one view"},
      {"--node 9", 2, "", "no configuration gives node number 9"},
      {"--today 2026-12", 2, "", "--today"},
      {"NOPE.CFG", 1, "", "kelbro-report: NOPE.CFG: cannot open the configuration: "},
      {"NOLOG.CFG", 1, "", "kelbro-report: MISSING.LOG: cannot open the log: "},
      {"ZERO.CFG", 7, "", "kelbro-report: ZERO.CFG: line 8 gives 0 open hours"},
      {"--exclude-file NONE.TXT", 1, "", "kelbro-report: NONE.TXT: cannot open the exclude file"},
  };
  writeFile("KELBRO.CFG", nodeConfigOf(1, 18, "NODE.LOG"));
  writeFile("NODE.LOG", "");
  writeFile("NOLOG.CFG", nodeConfigOf(1, 18, "MISSING.LOG"));
  writeFile("ZERO.CFG", nodeConfigOf(1, 0, "NODE.LOG"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string arguments = c.arguments;
    if (arguments.find("--today") == std::string::npos)
      arguments += today;
    Process run = runReportBinary(arguments);
    EXPECT_EQ(run.code, c.code);
    EXPECT_NE(run.output.find(c.output), std::string::npos) << run.output;
    EXPECT_NE(run.errors.find(c.errors), std::string::npos) << run.errors;
    if (c.code != 0) {
      EXPECT_EQ(run.output, "");
    }
  }
}

// Every day of the --days table against its record in the JSON.
TEST(ReportBinary, TheJsonHoldsWhatTheTableShows) {
  ScratchDir dir;
  writeTwoNodes();
  // The log begins on 9 December: no rows before it.
  std::string range = " --begin 2026-11-20 --end 2026-12-19 N1.CFG" + std::string(today);
  Process table = runReportBinary("-d" + range);
  ASSERT_EQ(table.code, 0) << table.errors;
  Json json = jsonOf(runReportBinary("-d --json" + range));
  const Json& days = json["series"][0]["days"]["days"];
  ASSERT_EQ(days.size(), 11u);
  EXPECT_EQ(days[0]["date"], "2026-12-09");
  std::istringstream lines(table.output);
  std::size_t rows = 0;
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> words = wordsOf(line);
    if (words.empty() || words[0].size() != 10 || words[0][4] != '-')
      continue;
    SCOPED_TRACE(line);
    const Json& record = days.at(rows++);
    ASSERT_GE(words.size(), 9u);
    EXPECT_EQ(words[0], record["date"]);
    EXPECT_EQ(std::stoll(words[1]), record["onlineMinutes"].get<long long>());
    EXPECT_EQ(words[2], std::to_string(record["busyPercent"].get<long long>()) + "%");
    EXPECT_EQ(std::stoll(words[3]), record["calls"].get<long long>());
    EXPECT_EQ(std::stoll(words[4]), record["logins"].get<long long>());
    EXPECT_EQ(std::stoll(words[5]), record["downloads"].get<long long>());
    EXPECT_EQ(std::stoll(words[6]), record["uploads"].get<long long>());
    EXPECT_EQ(std::stoll(words[7]), record["messagesEntered"].get<long long>());
    EXPECT_EQ(std::stoll(words[8]), record["newUsers"].get<long long>());
  }
  EXPECT_EQ(rows, 11u);
}

// The day records carry the daily record's own names and its values.
TEST(ReportBinary, JsonDayRecordsAreTheDailyRunsRecords) {
  ScratchDir dir;
  writeTwoNodes();
  Json json = jsonOf(runReportBinary("-d --json --begin 2026-12-01 N1.CFG" + std::string(today)));
  std::string log = readFile("NODE1.LOG");
  int checked = 0;
  for (const Json& record : json["series"][0]["days"]["days"]) {
    std::string date = record["date"];
    SCOPED_TRACE(date);
    DayStatistics stats = dailyScan(log, dayOfIso(date));
    stats.busyPercent = computeBusyPercent(stats.onlineMinutes, 18);
    for (const DayField& field : dayFields) {
      for (int i = 0; i < fieldValueCount(field); ++i) {
        const Json& value = field.counter != nullptr
                                ? record[field.name]
                                : record[field.name][std::to_string(ConnectSpeedTable[i])];
        EXPECT_EQ(value.get<long long>(), fieldValue(stats, field, i)) << field.name;
      }
    }
    std::vector<std::string> names = record[newUserNamesField];
    for (int i = 0; i < maxNewUserNames; ++i)
      EXPECT_EQ(i < static_cast<int>(names.size()) ? names[i] : "", stats.newUserNames[i]);
    ++checked;
  }
  EXPECT_EQ(checked, 11);  // from the log's first day, 9 December, to yesterday
}

TEST(ReportBinary, TheCsvReadsBackWithACsvReader) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's csv module, which reads the CSV back, is the build machine's; the "
                  "Linux builds check the same bytes with it";
#endif
  ScratchDir dir;
  writeTwoNodes();
  std::string range = " --begin 2026-12-10 --end 2026-12-19 N1.CFG N2.CFG" + std::string(today);
  Process csv = runReportBinary("-d --csv --fields all" + range);
  ASSERT_EQ(csv.code, 0) << csv.errors;
  writeFile("days.csv", csv.output);
  Json rows = readCsvWithPython("days.csv");
  Json json = jsonOf(runReportBinary("-d --json" + range));
  std::size_t records = 0;
  for (const Json& series : json["series"])
    records += series["days"]["days"].size();
  ASSERT_EQ(rows.size(), records);     // two nodes and the whole BBS
  EXPECT_EQ(records, 10u + 8u + 10u);  // node 2's log begins on 12 December
  std::size_t at = 0;
  for (std::size_t s = 0; s < 3; ++s) {
    const Json& series = json["series"][s];
    for (const Json& record : series["days"]["days"]) {
      const Json& row = rows[at++];
      SCOPED_TRACE(row["series"].get<std::string>() + " " + row["day"].get<std::string>());
      EXPECT_EQ(row["series"], series["name"]);
      EXPECT_EQ(row["day"], record["date"]);
      for (const char* key : {"onlineMinutes", "downloads", "logins", "busyPercent", "calls"})
        EXPECT_EQ(std::stoll(row[key].get<std::string>()), record[key].get<long long>()) << key;
      EXPECT_EQ(std::stoll(row["loginsBySpeed.14400"].get<std::string>()),
                record["loginsBySpeed"]["14400"].get<long long>());
      EXPECT_EQ(std::stoll(row["minutesByHour.13"].get<std::string>()),
                record["minutesByHour"][13].get<long long>());
    }
  }
}

// The header row of each view: the series, the column that names the row
// for its view, then the view's table columns unless --fields chooses,
// matched as --by keys are; a name of a group ("callsByHour") takes all of
// its columns, "all" every column there is.
TEST(ReportBinary, TheCsvColumnsAreTheViewsOrThoseChosen) {
  ScratchDir dir;
  writeTwoNodes();
  const char periods[] =
      "onlineMinutes,busyPercent,calls,logins,downloads,uploads,messagesEntered,newUsers,"
      "changePercent\r\n";
  // The busiest days are of no period that has one before it: no change.
  const char topPeriods[] =
      "onlineMinutes,busyPercent,calls,logins,downloads,uploads,messagesEntered,newUsers\r\n";
  struct Case {
    const char* arguments;
    std::string header;
  } cases[] = {
      {"", std::string("series,period,") + periods},
      {"-d", std::string("series,day,") + periods},
      {"-m", std::string("series,month,") + periods},
      {"-y", std::string("series,year,") + periods},
      {"-t 3", std::string("series,day,") + topPeriods},
      {"-H", "series,hour,calls,minutes\r\n"},
      {"--callers 3", "series,caller,calls,minutes,downloads,uploads,messages,doors,pages\r\n"},
      {"--new-users", "series,day,node,name\r\n"},
      {"-d --fields new-users,Calls", "series,day,newUsers,calls\r\n"},
      {"-m --fields ONLINE_MINUTES --fields callsByHour",
       "series,month,onlineMinutes,callsByHour.00,callsByHour.01,callsByHour.02,callsByHour.03,"
       "callsByHour.04,callsByHour.05,callsByHour.06,callsByHour.07,callsByHour.08,"
       "callsByHour.09,callsByHour.10,callsByHour.11,callsByHour.12,callsByHour.13,"
       "callsByHour.14,callsByHour.15,callsByHour.16,callsByHour.17,callsByHour.18,"
       "callsByHour.19,callsByHour.20,callsByHour.21,callsByHour.22,callsByHour.23\r\n"},
      {"--callers 3 --fields doors,minutes", "series,caller,doors,minutes\r\n"},
      {"-H --fields all", "series,hour,calls,minutes\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Process run = runReportBinary(std::string(c.arguments) + " --csv N1.CFG N2.CFG" + today);
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1), c.header);
  }
  Process all = runReportBinary("-d --csv --fields all N1.CFG" + std::string(today));
  std::string header = all.output.substr(0, all.output.find('\r')) + ",";
  for (const char* column : {"begin", "days", "loginsBySpeed.14400", "iemsiLogins",
                             "callsWithoutSpeed", "minutesByHour.23"})
    EXPECT_NE(header.find(std::string(",") + column + ","), std::string::npos) << column;

  Process wrong = runReportBinary("-H --csv --fields calls,logins N1.CFG" + std::string(today));
  EXPECT_EQ(wrong.code, 2);
  EXPECT_EQ(wrong.output, "");
  EXPECT_NE(wrong.errors.find("kelbro-report: --fields: \"logins\" names no column of this view "
                              "(series, hour, calls, minutes, or all)\n"),
            std::string::npos)
      << wrong.errors;
}

// The bars of a period table show the --by figure: a day of one long call
// has the longest bar by minutes, a day of many short calls by calls.
TEST(ReportBinary, TheBarsShowTheByFigure) {
  ScratchDir dir;
  auto session = [](const char* day, const char* at, const char* end) {
    return std::string(at) + " CONNECT 2400\r\n" + at + " " + day + "\r\n" + at +
           " Login: Ann Lee\r\n" + end + " Logout: x\r\n" + end + " ----------------\r\n";
  };
  const char* first = "17th December, 2026";
  const char* second = "18th December, 2026";
  writeFile("NODE.LOG", session(first, "10:00", "11:30") + session(second, "11:00", "11:05") +
                            session(second, "11:20", "11:25") + session(second, "11:40", "11:45"));
  writeFile("KELBRO.CFG", nodeConfigOf(1, 18, "NODE.LOG"));
  struct Case {
    const char* by;
    const char* longer;       // the day whose bar is the full width
    const char* longestHour;  // in -H: 10:00 has the most minutes, 11:00 the most calls
  } cases[] = {{"", "2026-12-17", "10"},
               {" --by minutes", "2026-12-17", "10"},
               {" --by CALLS", "2026-12-18", "11"}};
  auto fullBar = [](const std::string& output, std::size_t labelWidth) {
    std::istringstream lines(output);
    std::string full;
    for (std::string line; std::getline(lines, line);) {
      if (line.size() >= 20 && line.substr(line.size() - 20) == std::string(20, '#'))
        full += (full.empty() ? "" : " ") + line.substr(0, labelWidth);
    }
    return full;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.by);
    std::string range = std::string(" --begin 2026-12-17 --end 2026-12-18") + c.by + today;
    Process days = runReportBinary("-d" + range);
    ASSERT_EQ(days.code, 0) << days.errors;
    EXPECT_EQ(fullBar(days.output, 10), c.longer) << days.output;
    Process hours = runReportBinary("-H" + range);
    ASSERT_EQ(hours.code, 0) << hours.errors;
    EXPECT_EQ(fullBar(hours.output, 2).substr(0, 2), c.longestHour) << hours.output;
  }
}

// Names with a comma and quotes survive the trip, as does a name of bytes
// above 127, read as code page 437.
TEST(ReportBinary, CallersNamesSurviveTheCsv) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's csv module, which reads the CSV back, is the build machine's; the "
                  "Linux builds check the same bytes with it";
#endif
  ScratchDir dir;
  std::string log =
      "10:00 CONNECT 2400\r\n10:00 19th December, 2026\r\n"
      "10:01 Login: Smith, \"Jr\"\r\n10:31 Logout: x\r\n"
      "10:40 ----------------\r\n"
      "11:00 CONNECT 2400\r\n11:00 19th December, 2026\r\n"
      "11:01 Login: M\x84kinen\r\n11:11 Logout: x\r\n";
  writeFile("NODE.LOG", log);
  writeFile("KELBRO.CFG", nodeConfigOf(1, 18, "NODE.LOG"));
  Process csv = runReportBinary("--callers 5 --csv" + std::string(today));
  ASSERT_EQ(csv.code, 0) << csv.errors;
  writeFile("callers.csv", csv.output);
  Json rows = readCsvWithPython("callers.csv");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["caller"], "Smith, \"Jr\"");
  EXPECT_EQ(rows[0]["minutes"], "30");
  EXPECT_EQ(rows[1]["caller"], "M\u00e4kinen");
  EXPECT_EQ(rows[1]["calls"], "1");
}

// Names that a spreadsheet would run as formulas come back from the CSV
// marked as text by their apostrophe, and the figures beside them as plain
// numbers.
TEST(ReportBinary, ACallersFormulaStaysText) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's csv module, which reads the CSV back, is the build machine's; the "
                  "Linux builds check the same bytes with it";
#endif
  ScratchDir dir;
  const char* const names[] = {"=HYPERLINK(\"http://x.example/\",\"Prize\")", "+1+1", "-2+3",
                               "@SUM(1,2)", "=cmd|' /C calc'!A0"};
  std::string log;
  int minute = 0;
  for (const char* name : names) {
    char at[8];
    std::snprintf(at, sizeof at, "10:%02d", minute);
    char end[8];
    std::snprintf(end, sizeof end, "10:%02d", minute + 5 - minute / 10);
    log += std::string(at) + " CONNECT 2400\r\n" + at + " 19th December, 2026\r\n" + at +
           " Login: " + name + "\r\n" + at + " New user, from Tampere\r\n" + end +
           " Logout: x\r\n" + end + " ----------------\r\n";
    minute += 10;
  }
  writeFile("NODE.LOG", log);
  writeFile("KELBRO.CFG", nodeConfigOf(1, 18, "NODE.LOG"));
  for (const char* view : {"--callers 10", "--new-users"}) {
    SCOPED_TRACE(view);
    Process csv = runReportBinary(std::string(view) + " --csv" + today);
    ASSERT_EQ(csv.code, 0) << csv.errors;
    writeFile("view.csv", csv.output);
    Json rows = readCsvWithPython("view.csv");
    ASSERT_EQ(rows.size(), std::size(names));
    std::vector<std::string> read;
    for (const Json& row : rows) {
      std::string name = row.contains("caller") ? row["caller"] : row["name"];
      read.push_back(name);
      for (const auto& [column, value] : row.items()) {
        if (column == "calls" || column == "minutes" || column == "node") {
          EXPECT_TRUE(std::regex_match(value.get<std::string>(), std::regex("[0-9]+")))
              << column << ": " << value;
        }
      }
    }
    for (const char* name : names)
      EXPECT_NE(std::find(read.begin(), read.end(), std::string("'") + name), read.end()) << name;
  }
}

// The whole BBS is the sum of its nodes, day by day and in the summary,
// and its busy percentage is over the sum of their open hours.
TEST(ReportBinary, SeveralNodesSumToTheWholeBbs) {
  ScratchDir dir;
  writeTwoNodes();
  Json json =
      jsonOf(runReportBinary("-d -m --json --begin 2026-09-01 N1.CFG N2.CFG" + std::string(today)));
  const Json& series = json["series"];
  ASSERT_EQ(series.size(), 3u);
  EXPECT_EQ(series[2]["name"], "BBS");
  EXPECT_EQ(series[2]["openHours"], 24);
  // The rows of each period by its label; a node whose log begins later
  // has none before.  The BBS's share is each node's open minutes over its
  // own complete days.
  auto byLabel = [](const Json& rows, const char* key) {
    std::map<std::string, const Json*> found;
    for (const Json& row : rows)
      found[row[key].get<std::string>()] = &row;
    return found;
  };
  for (const char* view : {"days", "months"}) {
    const char* key = std::string(view) == "days" ? "date" : "period";
    auto one = byLabel(series[0][view][view], key);
    auto two = byLabel(series[1][view][view], key);
    const Json& bbs = series[2][view][view];
    ASSERT_EQ(one.size(), bbs.size());
    EXPECT_LE(two.size(), one.size());
    for (const Json& row : bbs) {
      std::string label = row[key];
      SCOPED_TRACE(std::string(view) + " " + label);
      const Json* own[] = {one.at(label), two.count(label) ? two.at(label) : nullptr};
      for (const char* figure : {"onlineMinutes", "calls", "logins", "downloads", "uploads",
                                 "messagesEntered", "newUsers", "iemsiLogins", "sysopPages"}) {
        long long sum = 0;
        for (const Json* node : own)
          sum += node != nullptr ? (*node)[figure].get<long long>() : 0;
        EXPECT_EQ(row[figure].get<long long>(), sum) << figure;
      }
      auto days = [&](const Json* node) {
        if (node == nullptr)
          return 0LL;
        return std::string(view) == "days" ? 1LL : (*node)["days"].get<long long>();
      };
      long long open = 18 * 60 * days(own[0]) + 6 * 60 * days(own[1]);
      EXPECT_EQ(row["busyPercent"].get<long long>(),
                100 * row["onlineMinutes"].get<long long>() / open);
    }
  }
  Json summary = jsonOf(runReportBinary("--json N1.CFG N2.CFG" + std::string(today)));
  for (const char* period :
       {"yesterday", "thisMonth", "lastMonth", "thisYear", "lastYear", "all"}) {
    auto minutes = [&](int s) {
      return summary["series"][s]["summary"]["periods"][period]["onlineMinutes"].get<long long>();
    };
    EXPECT_EQ(minutes(2), minutes(0) + minutes(1)) << period;
  }
  Json picked = jsonOf(runReportBinary("--json --node 2 N1.CFG N2.CFG" + std::string(today)));
  ASSERT_EQ(picked["series"].size(), 1u);
  EXPECT_EQ(picked["series"][0]["name"], "node 2");
}

// Builds one complete session on 19 December. Everything up to the downloads is stamped with the
// start, and the logout and the closing dashes with the end, so the minutes online are end minus
// start. The date is written once, so both times must lie on that day.
std::string session(const char* start, const char* name, const char* end, int downloads) {
  std::string out = std::string(start) + " CONNECT 28800\r\n" + start + " 19th December, 2026\r\n" +
                    start + " Login: " + name + "\r\n";
  for (int i = 0; i < downloads; ++i)
    out += std::string(start) + " Downloaded: F.ZIP\r\n";
  return out + end + " Logout: " + name + "\r\n" + end + " ----------------\r\n";
}

// The sysop's two sessions leave every figure, the daily run's counters
// too, whichever case the name is typed in.
TEST(ReportBinary, ACallerLeftOutLeavesEveryFigure) {
  ScratchDir dir;
  writeFile("NODE.LOG", session("09:00", "Sys Op", "09:20", 2) +
                            session("10:00", "Ann Lee", "10:45", 1) +
                            session("11:00", "Sys Op", "11:10", 0));
  writeFile("KELBRO.CFG", nodeConfigOf(1, 18, "NODE.LOG"));
  writeFile("LEFTOUT.TXT", "\r\n  Sys Op  \r\n");
  std::string views = " -d --callers 5 --json --begin 2026-12-19 --end 2026-12-19";
  for (const char* leaveOut : {" --exclude \"sys OP\"", " --exclude-file LEFTOUT.TXT"}) {
    SCOPED_TRACE(leaveOut);
    Json whole = jsonOf(runReportBinary(views + std::string(today)));
    Process run = runReportBinary(views + leaveOut + today);
    EXPECT_EQ(run.errors, "");
    Json without = jsonOf(run);
    EXPECT_EQ(without["leftOut"].size(), 1u);
    const Json& all = whole["series"][0]["days"]["days"][0];
    const Json& day = without["series"][0]["days"]["days"][0];
    EXPECT_EQ(all["onlineMinutes"], 75);
    EXPECT_EQ(day["onlineMinutes"], 45);
    EXPECT_EQ(all["logins"], 3);
    EXPECT_EQ(day["logins"], 1);
    EXPECT_EQ(all["downloads"], 3);
    EXPECT_EQ(day["downloads"], 1);
    EXPECT_EQ(all["calls"], 3);
    EXPECT_EQ(day["calls"], 1);
    EXPECT_EQ(day["minutesByHour"][10], 45);
    EXPECT_EQ(day["minutesByHour"][9], 0);
    EXPECT_EQ(day["longestSession"]["caller"], "Ann Lee");
    const Json& callers = without["series"][0]["callers"]["callers"];
    ASSERT_EQ(callers.size(), 1u);
    EXPECT_EQ(callers[0]["name"], "Ann Lee");
    EXPECT_EQ(callers[0]["minutes"], 45);
    EXPECT_EQ(callers[0]["downloads"], 1);
    ASSERT_EQ(whole["series"][0]["callers"]["callers"].size(), 2u);
    EXPECT_EQ(whole["series"][0]["callers"]["callers"][0]["name"], "Ann Lee");
    EXPECT_EQ(whole["series"][0]["callers"]["callers"][1]["minutes"], 30);
  }
}

// A name typed in UTF-8 leaves out the caller whom the log names in code
// page 437.  (The names come from a file, whose bytes reach the program as
// they stand everywhere; Windows' command line would pass them through its
// own code page first.)
TEST(ReportBinary, ACallerLeftOutByAUtf8NameIsFoundInCodePage437) {
  ScratchDir dir;
  writeFile("NODE.LOG", session("09:00", "J\x94rg M\x81ller", "09:20", 2) +
                            session("10:00", "Ann Lee", "10:45", 1));
  writeFile("KELBRO.CFG", nodeConfigOf(1, 18, "NODE.LOG"));
  std::string views = " --callers 5 --json --exclude-file LEFTOUT.TXT --begin 2026-12-19";
  struct Case {
    const char* leaveOut;
    std::size_t callers;
  } cases[] = {
      {"J\xC3\xB6rg M\xC3\xBCller", 1},      // UTF-8, as a terminal sends it
      {"J\x94rg M\x81ller", 1},              // the log's own bytes
      {"J\xC3\xB6rg", 2},                    // only part of the name
      {"J\xE6\x97\xA5rg M\xC3\xBCller", 2},  // a letter code page 437 lacks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaveOut);
    writeFile("LEFTOUT.TXT", std::string(c.leaveOut) + "\n");
    Json without = jsonOf(runReportBinary(views + " --end 2026-12-19" + today));
    const Json& callers = without["series"][0]["callers"]["callers"];
    ASSERT_EQ(callers.size(), c.callers);
    EXPECT_EQ(callers[0]["name"], "Ann Lee");  // the longer online of the two
    if (c.callers == 2) {
      EXPECT_EQ(callers[1]["name"], "J\xC3\xB6rg M\xC3\xBCller");
    }
  }
}

// A session on each side of a year's end, seen from New Year's Day.
TEST(ReportBinary, RangesAtMonthAndYearEnds) {
  ScratchDir dir;
  auto block = [](const char* date, const char* login, const char* logout) {
    return std::string("10:00 CONNECT 9600\r\n10:00 ") + date + "\r\n" + login + " Login: A\r\n" +
           logout + " Logout: A\r\n" + logout + " ----------------\r\n";
  };
  writeFile("NODE.LOG", block("30th November, 2025", "10:00", "10:05") +
                            block("31st December, 2025", "23:00", "23:50") +
                            block("1st January, 2026", "00:10", "00:30"));
  writeFile("KELBRO.CFG", nodeConfigOf(1, 10, "NODE.LOG"));
  Json summary = jsonOf(runReportBinary("--json --today 2026-01-01"));
  const Json& periods = summary["series"][0]["summary"]["periods"];
  struct Expected {
    const char* period;
    const char* begin;  // null for a period without a day
    const char* end;
    int minutes;
  };
  // New Year's Day counts no day of the new year: only complete days.
  const Expected expected[] = {
      {"yesterday", "2025-12-31", "2025-12-31", 50}, {"thisMonth", nullptr, nullptr, 0},
      {"lastMonth", "2025-12-01", "2025-12-31", 50}, {"thisYear", nullptr, nullptr, 0},
      {"lastYear", "2025-11-30", "2025-12-31", 55},  {"all", "2025-11-30", "2025-12-31", 55},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.period);
    EXPECT_EQ(periods[e.period]["begin"], e.begin ? Json(e.begin) : Json(nullptr));
    EXPECT_EQ(periods[e.period]["end"], e.end ? Json(e.end) : Json(nullptr));
    EXPECT_EQ(periods[e.period]["onlineMinutes"], e.minutes);
  }
  EXPECT_EQ(periods["lastMonth"]["days"], 31);
  EXPECT_EQ(periods["thisMonth"]["busyPercent"], nullptr);
  // Up to yesterday, whatever --end names after it.
  Json months = jsonOf(runReportBinary("-m --json --begin 2025-11 --end 2026 --today 2026-01-01"));
  const Json& rows = months["series"][0]["months"]["months"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["period"], "2025-11");
  EXPECT_EQ(rows[0]["begin"], "2025-11-30");  // the log's first day
  EXPECT_EQ(rows[0]["days"], 1);
  EXPECT_EQ(rows[0]["onlineMinutes"], 5);
  EXPECT_EQ(rows[1]["period"], "2025-12");
  EXPECT_EQ(rows[1]["onlineMinutes"], 50);
  EXPECT_EQ(rows[1]["end"], "2025-12-31");
  Json years =
      jsonOf(runReportBinary("-y --json --begin 2025-12-31 --end 2026-01-01 --today 2026-01-02"));
  const Json& yearRows = years["series"][0]["years"]["years"];
  ASSERT_EQ(yearRows.size(), 2u);
  EXPECT_EQ(yearRows[0]["days"], 1);
  EXPECT_EQ(yearRows[0]["onlineMinutes"], 50);
  EXPECT_EQ(yearRows[1]["onlineMinutes"], 20);
  // The session from 23:00 spreads over hour 23 only; the one after
  // midnight over hour 0.
  Json hours =
      jsonOf(runReportBinary("-H --json --begin 2025-12-31 --end 2026-01-01 --today 2026-01-02"));
  const Json& byHour = hours["series"][0]["hours"]["hours"];
  EXPECT_EQ(byHour[23]["minutes"], 50);
  EXPECT_EQ(byHour[0]["minutes"], 20);
}

// The demo's log, in every view and form: all succeed, and the table names
// its records.
TEST(ReportBinary, EveryViewOnTheDemoLog) {
  ScratchDir dir;
  writeFile("NODE1.LOG", generated(1, 1u << 20));
  writeFile("KELBRO.CFG", nodeConfigOf(1, 18, "NODE1.LOG"));
  Process summary = runReportBinary(today);
  ASSERT_EQ(summary.code, 0) << summary.errors;
  EXPECT_NE(summary.output.find("Busiest day by minutes: 2026-"), std::string::npos);
  EXPECT_NE(summary.output.find("Longest session:"), std::string::npos);
  EXPECT_EQ(summary.errors, "");                              // no progress on a pipe
  EXPECT_EQ(summary.output.find('\033'), std::string::npos);  // no colour on a pipe
  for (const char* views : {"-d", "-m", "-y", "-t 5", "-H", "--callers 5", "--new-users"}) {
    for (const char* form : {"", " --json", " --csv"}) {
      SCOPED_TRACE(std::string(views) + form);
      Process run = runReportBinary(std::string(views) + form + today);
      EXPECT_EQ(run.code, 0) << run.errors;
      EXPECT_FALSE(run.output.empty());
      if (std::string(form) == " --json") {
        EXPECT_NO_THROW(Json::parse(run.output));
      }
    }
  }
  Process oneline = runReportBinary(std::string("--oneline") + today);
  ASSERT_EQ(oneline.code, 0);
  EXPECT_EQ(std::count(oneline.output.begin(), oneline.output.end(), '\n'), 1);
  // Six periods of eight figures, a change each, then the estimate of the month.
  EXPECT_EQ(std::count(oneline.output.begin(), oneline.output.end(), ';'), 4 + 6 * 8 + 6 + 3);
  EXPECT_EQ(oneline.output.substr(0, 15), "1;1;2026-12-20;");
}

// Callers' names that hold a terminal's control bytes, C1 among them (0x9B
// opens a control sequence on an 8-bit terminal, 0x9D an operating system
// command): the table for a terminal that is not UTF-8 shows none of them,
// while a bulletin keeps the code page 437 letters its callers' terminals
// show there.
TEST(ReportBinary, NoControlByteOfANameReachesTheTerminal) {
  ScratchDir dir;
  auto session = [](const char* at, const std::string& name, const char* end) {
    return std::string(at) + " CONNECT 2400\r\n" + at + " 19th December, 2026\r\n" + at +
           " Login: " + name + "\r\n" + end + " Logout: x\r\n" + end + " ----------------\r\n";
  };
  writeFile("NODE.LOG", session("10:00",
                                "Evil\x9B"
                                "2J\x9D"
                                "0;Title\x07\x1B[5m",
                                "10:50") +
                            session("11:00", "Bj\x94rn M\xE1ller", "11:30"));
  writeFile("KELBRO.CFG", nodeConfigOf(1, 18, "NODE.LOG"));
  Process table = runReportBinary("--callers 5 --exclude Nobody" + std::string(today));
  ASSERT_EQ(table.code, 0) << table.errors;
  for (char c : table.output) {
    unsigned char byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F && (byte < 0x80 || byte > 0x9F)))
        << "byte " << static_cast<int>(byte) << " in:\n"
        << table.output;
  }
  EXPECT_NE(table.output.find("Evil?2J?0;Title??[5m"), std::string::npos) << table.output;
  EXPECT_NE(table.output.find("Bj?rn M\xE1ller"), std::string::npos) << table.output;

  Process bulletin = runReportBinary("--ansi . callers" + std::string(today));
  ASSERT_EQ(bulletin.code, 0) << bulletin.errors;
  std::string screen = readFile("CALLERS.ANS");
  EXPECT_NE(screen.find("Bj\x94rn"), std::string::npos);
  EXPECT_EQ(screen.find("\x1B[5m"), std::string::npos);
}

}  // namespace
