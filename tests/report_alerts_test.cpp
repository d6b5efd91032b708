// kelbro-report --alert on hand-made logs: each rule firing and not, at its
// limit and past it, with its own limit given, for several nodes, as lines
// and as JSON read back by a JSON parser, with the exit code that a mail
// job keys on.  The report's today is fixed by --today, its clock by the
// environment, and each log's time is set back with utime.
#include <gtest/gtest.h>
#include <utime.h>

#include <nlohmann/json.hpp>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "log/date_text.h"
#include "report/report_run.h"
#include "support/node_config.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

// 31st December, 2026, 12:00 local time: the check's clock.
long long checkTime() {
  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 31;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&local));
}

// A day of December 2026 with a caller online for `minutes` from midnight.
struct Day {
  int december;
  int minutes;
};

std::string logOf(const std::vector<Day>& days) {
  std::string log;
  for (const Day& day : days) {
    char date[dateTextSize];
    formatDateText(CalendarDate{static_cast<std::uint8_t>(day.december), 12, 126}, date);
    char logout[16];
    std::snprintf(logout, sizeof logout, "%02d:%02d", day.minutes / 60, day.minutes % 60);
    log += "00:00 CONNECT 2400\r\n00:00 " + std::string(date) + "\r\n00:00 Login: A Caller\r\n" +
           logout + " Logout: A Caller\r\n" + logout + " ----------------\r\n";
  }
  return log;
}

// Node `node`, open 24 hours, with its log NODEn.LOG last written `hoursAgo`
// hours before the check (negative: just now).
void writeNode(int node, const std::vector<Day>& days, int hoursAgo) {
  std::string n = std::to_string(node);
  std::string log = "NODE" + n + ".LOG";
  writeFile(log, logOf(days));
  writeFile("N" + n + ".CFG", nodeConfigOf(node, 24, log));
  if (hoursAgo < 0)
    return;
  utimbuf times{};
  times.actime = times.modtime = static_cast<std::time_t>(checkTime() - hoursAgo * 3600ll);
  ASSERT_EQ(utime(log.c_str(), &times), 0);
}

struct Result {
  int code;
  std::string output;
  std::string errors;
};

Result check(const std::string& arguments) {
  std::vector<std::string> words{"kelbro-report", "--today", "2026-12-31"};
  std::istringstream in(arguments);
  for (std::string word; in >> word;)
    words.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& word : words)
    argv.push_back(word.c_str());
  ReportEnvironment environment{0, false, false, ~0ull, "", ""};
  environment.now = checkTime();
  Console console = capturingConsole();
  console.programName = "kelbro-report";
  ReportResult result = runReport(static_cast<int>(argv.size()), argv.data(), environment, console);
  return {result.exitCode, result.output,
          std::string(console.capturedErrors, console.capturedErrorsLength)};
}

// A quiet week, a call yesterday, the log written an hour ago: nothing fires.
const std::vector<Day> quiet = {{24, 30}, {27, 30}, {30, 30}};

// Every day of the last complete week 1380 minutes of 1440: 95 % busy.
const std::vector<Day> busyWeek = {{24, 1380}, {25, 1380}, {26, 1380}, {27, 1380},
                                   {28, 1380}, {29, 1380}, {30, 1380}};

TEST(ReportAlerts, EachRuleFiresAtItsLimitAndNotBefore) {
  struct Case {
    const char* name;
    std::vector<Day> days;
    int hoursAgo;
    const char* options;
    std::string lines;  // empty: no alert, exit code 0
  };
  const Case cases[] = {
      {"nothing to tell", quiet, 1, "", ""},
      // No call: the complete days since the last call's day.
      {"no call for three days",
       {{24, 30}, {27, 30}},
       1,
       "",
       "node 1: no call for 3 days (last call 2026-12-27)\n"},
      {"no call for two days: the limit",
       {{28, 30}},
       1,
       "",
       "node 1: no call for 2 days (last call 2026-12-28)\n"},
      {"no call for one day", {{29, 30}}, 1, "", ""},
      {"a call today", {{20, 30}, {31, 30}}, 1, "", ""},
      {"no call for three days, with a limit of four", {{27, 30}}, 1, "--alert-days 4", ""},
      {"no call for a day, with a limit of one",
       {{29, 30}},
       1,
       "--alert-days 1",
       "node 1: no call for 1 day (last call 2026-12-29)\n"},
      {"no call in the whole log", {}, 1, "", "node 1: no call in its log\n"},
      // The log's time.
      {"the log not written for 40 hours", quiet, 40, "",
       "node 1: log not written for 40 hours (NODE1.LOG, last written 2026-12-29 20:00)\n"},
      {"the log not written for 36 hours: the limit", quiet, 36, "",
       "node 1: log not written for 36 hours (NODE1.LOG, last written 2026-12-30 00:00)\n"},
      {"the log not written for 35 hours", quiet, 35, "", ""},
      {"the log not written for 40 hours, with a limit of 48", quiet, 40, "--alert-hours 48", ""},
      // The busy share of the last seven complete days.
      {"a week 95 % busy", busyWeek, 1, "",
       "node 1: busy 95 % over the last 7 days, above 90 %: time for another node\n"},
      {"a week 95 % busy, with a limit of 95", busyWeek, 1, "--alert-busy 95", ""},
      {"a week 95 % busy, with a limit of 94", busyWeek, 1, "--alert-busy 94",
       "node 1: busy 95 % over the last 7 days, above 94 %: time for another node\n"},
      // Today's sessions are not of a complete day.
      {"only today busy", {{30, 0}, {31, 1380}}, 1, "--alert-busy 0", ""},
      {"every rule at once",
       {{20, 30}},
       50,
       "",
       "node 1: no call for 10 days (last call 2026-12-20)\n"
       "node 1: log not written for 50 hours (NODE1.LOG, last written 2026-12-29 10:00)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    writeNode(1, c.days, c.hoursAgo);
    Result result = check(std::string("--alert ") + c.options + " N1.CFG");
    EXPECT_EQ(result.code, c.lines.empty() ? 0 : 3);
    EXPECT_EQ(result.output, c.lines);
    EXPECT_EQ(result.errors, "");
  }
}

TEST(ReportAlerts, EveryNodeIsCheckedAndTheJsonSaysTheSame) {
  ScratchDir dir;
  writeNode(1, quiet, 1);
  writeNode(2, {{24, 30}, {27, 30}}, 60);
  writeNode(3, busyWeek, 1);
  Result lines = check("--alert N1.CFG N2.CFG N3.CFG");
  EXPECT_EQ(lines.code, 3);
  EXPECT_EQ(lines.output,
            "node 2: no call for 3 days (last call 2026-12-27)\n"
            "node 2: log not written for 60 hours (NODE2.LOG, last written 2026-12-29 00:00)\n"
            "node 3: busy 95 % over the last 7 days, above 90 %: time for another node\n");
  Result json = check("--alert --json N1.CFG N2.CFG N3.CFG");
  EXPECT_EQ(json.code, 3);
  nlohmann::json document = nlohmann::json::parse(json.output);
  EXPECT_EQ(document["date"], "2026-12-31");
  EXPECT_EQ(document["nodes"], nlohmann::json::parse("[1, 2, 3]"));
  EXPECT_EQ(document["limits"],
            nlohmann::json::parse(R"({"days": 2, "hours": 36, "busyPercent": 90})"));
  const nlohmann::json& alerts = document["alerts"];
  ASSERT_EQ(alerts.size(), 3u);
  const char* first = R"j({"node": 2, "rule": "no-call", "value": 3, "limit": 2,
      "since": "2026-12-27", "message": "no call for 3 days (last call 2026-12-27)"})j";
  EXPECT_EQ(alerts[0], nlohmann::json::parse(first));
  EXPECT_EQ(alerts[1]["rule"], "log-not-written");
  EXPECT_EQ(alerts[1]["value"], 60);
  EXPECT_EQ(alerts[1]["since"], "2026-12-29 00:00");
  EXPECT_EQ(alerts[2]["rule"], "busy");
  EXPECT_EQ(alerts[2]["value"], 95);
  EXPECT_EQ(alerts[2]["since"], nullptr);
  // --node checks that one node alone.
  Result one = check("--alert --node 1 N1.CFG N2.CFG N3.CFG");
  EXPECT_EQ(one.code, 0);
  EXPECT_EQ(one.output, "");
  Result none = check("--alert --json N1.CFG");
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(nlohmann::json::parse(none.output)["alerts"], nlohmann::json::array());
}

TEST(ReportAlerts, WrongCombinationsAreUsageErrors) {
  ScratchDir dir;
  writeNode(1, quiet, 1);
  for (const char* arguments :
       {"--alert -d N1.CFG", "--alert --csv N1.CFG", "--alert --oneline N1.CFG",
        "--alert-days 3 N1.CFG", "--alert --alert-days 0 N1.CFG",
        "--alert --alert-hours x N1.CFG"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(check(arguments).code, 2);
  }
}

// As cron or a systemd unit runs it: the real program, its exit code.
TEST(ReportAlerts, TheProgramExitsThreeWhenAnAlertFires) {
  ScratchDir dir;
  writeNode(1, {{1, 30}}, -1);
  Process fired = runReportBinary("--alert --today 2026-12-31 N1.CFG");
  EXPECT_EQ(fired.code, 3);
  EXPECT_EQ(fired.output, "node 1: no call for 29 days (last call 2026-12-01)\n");
  Process quietRun = runReportBinary("--alert --today 2026-12-02 N1.CFG");
  EXPECT_EQ(quietRun.code, 0) << quietRun.errors;
  EXPECT_EQ(quietRun.output, "");
}

}  // namespace
