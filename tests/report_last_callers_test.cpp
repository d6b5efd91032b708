// The last callers: the logins a log's tail ends with, newest first across
// the nodes, as the --last-callers view and the bulletin show them; the
// tail read in steps finds exactly what the whole log holds, and the real
// program's JSON and CSV read back by Python's parsers agree with its table.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/calendar.h"
#include "loggen/log_generator.h"
#include "report/last_callers.h"
#include "support/python_readers.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

using Json = nlohmann::json;

int dayOf(int year, int month, int day) { return dayNumber(calendarDateFromYmd(year, month, day)); }

// One session as BBBS logs it: the connect line, the date, the login and,
// unless `minutes` is negative, the logout; then the dashes.
std::string session(const char* date, const char* login, const char* connect, const char* name,
                    const char* logout) {
  // The connect line, the date and the login all carry the login time, so a call's time in the
  // expected lists is the `login` passed here.
  std::string text = std::string(login) + " " + connect + "\r\n" + login + " " + date + "\r\n" +
                     login + " Remote is using ANSI\r\n" + login + " Login: " + name + "\r\n";
  // A null `logout` leaves the Logout line out, and the dashes then carry the login's time; such a
  // call, like Cy Day's below, is listed with "-" for its minutes.
  if (logout != nullptr)
    text += std::string(logout) + " Logout: " + name + ", 20 minutes left\r\n";
  return text + (logout != nullptr ? logout : login) + " ----------------\r\n";
}

// The default last day lies years after every log here, so it holds back no call. The check is an
// EXPECT because an ASSERT cannot be used in a function that returns a value; after a failed read
// the test goes on with whatever `calls` holds.
std::vector<LastCall> lastCalls(const std::string& path, int node, std::size_t count,
                                int lastDay = dayOf(2030, 1, 1),
                                const std::vector<std::string>& leftOut = {}) {
  std::vector<LastCall> calls;
  FileError error{};
  EXPECT_TRUE(lastCallsOfLog(path, node, count, lastDay, leftOut, calls, error));
  return calls;
}

// One line per call, so that a whole list compares as one string: node, days since 18th December
// 2026, login time, name, speed, minutes. "1 1 23:50 Bob Ray 64000 30" is node 1 on the 19th; "-"
// stands for a speed or a logout the log does not give.
std::string listed(const std::vector<LastCall>& calls) {
  std::string text;
  for (const LastCall& call : calls) {
    text += std::to_string(call.node) + " " + std::to_string(call.day - dayOf(2026, 12, 18)) + " " +
            loginTimeText(call) + " " + call.name + " " +
            (call.hasSpeed ? std::to_string(call.speed) : "-") + " " +
            (call.loggedOut ? std::to_string(call.minutes) : "-") + "\n";
  }
  return text;
}

TEST(LastCallers, EachLoginOfABlockWithItsSpeedAndMinutesNewestFirst) {
  ScratchDir dir;
  // Bob Ray's call runs past midnight, 23:50 to 00:20, and must count 30 minutes. Cy Day's block
  // stands after his though its time is earlier, which tells the log's order from the order by
  // time.
  writeFile("ONE.LOG",
            session("18th December, 2026", "22:10", "CONNECT 14400/ARQ", "Ann Lee", "22:40") +
                // A login outside any block is no call of a day.
                "22:50 Login: Ghost Rider\r\n" +
                session("19th December, 2026", "23:50", "CONNECT 64000", "Bob Ray", "00:20") +
                session("19th December, 2026", "08:00", "CONNECT", "Cy Day", nullptr));
  // Connected before midnight, logged in after it: a call of the next day.
  writeFile("NIGHT.LOG",
            std::string("23:59 CONNECT 9600\r\n23:59 19th December, 2026\r\n") +
                "00:01 Login: Fay Owl\r\n00:09 Logout: Fay Owl\r\n" + "00:09 ----------------\r\n" +
                session("19th December, 2026", "23:40", "CONNECT 2400", "Gus Elk", "23:50"));
  // One log's calls come in the reverse of the log's order, not sorted by time: Gus Elk's block is
  // the last in the file, so he leads although Fay Owl's login at 00:01 belongs to the 20th.
  // newestFirst below then puts her ahead, even with a single node.
  EXPECT_EQ(listed(lastCalls("NIGHT.LOG", 3, 5)),
            "3 1 23:40 Gus Elk 2400 10\n"
            "3 2 00:01 Fay Owl 9600 8\n");
  EXPECT_EQ(listed(newestFirst({lastCalls("NIGHT.LOG", 3, 5)}, 5)),
            "3 2 00:01 Fay Owl 9600 8\n"
            "3 1 23:40 Gus Elk 2400 10\n");
  // Dee Fox's logout is a minute before the login: the call still counts as logged out, with -1
  // minutes, and is not taken for one of nearly a day.
  writeFile("TWO.LOG",
            session("19th December, 2026", "09:15", "CONNECT 2400", "Dee Fox", "09:14") +
                session("20th December, 2026", "00:05", "CONNECT 115200", "Eve Ash", "00:07"));
  std::vector<LastCall> one = lastCalls("ONE.LOG", 1, 10);
  EXPECT_EQ(listed(one),
            "1 1 08:00 Cy Day - -\n"
            "1 1 23:50 Bob Ray 64000 30\n"
            "1 0 22:10 Ann Lee 14400 30\n");
  // The two nodes hold five calls and four are asked for, so the oldest, Ann Lee's, drops out.
  std::vector<LastCall> two = lastCalls("TWO.LOG", 2, 10);
  // Across the nodes by day and time, the nodes' own order kept.
  EXPECT_EQ(listed(newestFirst({one, two}, 4)),
            "2 2 00:05 Eve Ash 115200 2\n"
            "1 1 23:50 Bob Ray 64000 30\n"
            "2 1 09:15 Dee Fox 2400 -1\n"
            "1 1 08:00 Cy Day - -\n");
  struct Case {
    const char* name;
    std::size_t count;
    int lastDay;
    std::vector<std::string> leftOut;
    const char* calls;
  } cases[] = {
      {"the newest only", 1, dayOf(2030, 1, 1), {}, "2 2 00:05 Eve Ash 115200 2\n"},
      {"none after the last day", 5, dayOf(2026, 12, 19), {}, "2 1 09:15 Dee Fox 2400 -1\n"},
      {"a caller left out, in any case",
       5,
       dayOf(2026, 12, 31),
       {"eve ASH"},
       "2 1 09:15 Dee Fox 2400 -1\n"},
  };
  // In the last two cases five calls may be listed, so Eve Ash is missing because of the last day
  // or the left-out name, not because of the count.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(listed(lastCalls("TWO.LOG", 2, c.count, c.lastDay, c.leftOut)), c.calls);
  }
  std::vector<LastCall> none;
  // Cleared first, so that an action found afterwards was set by the failed call.
  FileError error{};
  EXPECT_FALSE(lastCallsOfLog("MISSING.LOG", 3, 5, 0, {}, none, error));
  EXPECT_NE(error.action, nullptr);
}

// The tail is read in growing steps: whatever step the last calls end in,
// they are those of the whole log, the first of them included.
TEST(LastCallers, ATailOfAnyLengthGivesWhatTheWholeLogGives) {
  ScratchDir dir;
  LogGeneratorOptions options;
  options.seed = 7;
  options.targetBytes = 3u << 20;
  options.lastDay = calendarDateFromYmd(2026, 12, 19);
  writeFile("BIG.LOG", generateLog(options));
  // The largest count there is, so the count never cuts this list short and it can serve as the
  // measure for the others.
  std::vector<LastCall> all = lastCalls("BIG.LOG", 1, ~std::size_t{0});
  ASSERT_GT(all.size(), 2000u);
  for (std::size_t count : {std::size_t{1}, std::size_t{150}, std::size_t{700}, std::size_t{2100},
                            all.size(), all.size() + 1}) {
    SCOPED_TRACE(count);
    std::vector<LastCall> some = lastCalls("BIG.LOG", 1, count);
    // Asking for one call more than the log holds must give them all, without an error. This check
    // also has to stop the test on a mismatch, since the next line takes `some.size()` elements
    // from `all`.
    ASSERT_EQ(some.size(), std::min(count, all.size()));
    EXPECT_EQ(listed(some), listed(std::vector<LastCall>(all.begin(), all.begin() + some.size())));
  }
}

// The node number is the first line and the log's name the fourth, so the two empty lines between
// them must stay.
std::string config(int node, const std::string& log) {
  return std::to_string(node) + "\r\n\r\n\r\n" + log + "\r\nD.ANS\r\nT.ANS\r\n-\r\n18\r\n-\r\n";
}

TEST(LastCallers, TheViewsJsonAndCsvReadBackAsItsTableShowsThem) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's parsers, which read the outputs back, are the build machine's; the "
                  "Linux builds check the same bytes with them";
#endif
  ScratchDir dir;
  for (int node : {1, 2}) {
    LogGeneratorOptions options;
    // A seed of its own gives each node a different log, so the merged list has two sources to
    // draw on.
    options.seed = static_cast<std::uint64_t>(node);
    options.targetBytes = 300u << 10;
    options.lastDay = calendarDateFromYmd(2026, 12, 19);
    std::string log = std::string("NODE") + static_cast<char>('0' + node) + ".LOG";
    writeFile(log, generateLog(options));
    writeFile(std::string("N") + static_cast<char>('0' + node) + ".CFG", config(node, log));
  }
  const std::string arguments = "--last-callers 12 N1.CFG N2.CFG --today 2026-12-20";
  Process table = runReportBinary(arguments);
  Process json = runReportBinary(arguments + " --json");
  Process csv = runReportBinary(arguments + " --csv");
  for (const Process* run : {&table, &json, &csv})
    ASSERT_EQ(run->code, 0) << run->errors;
  writeFile("last.json", json.output);
  writeFile("last.csv", csv.output);
  Json fromJson = readJsonWithPython("last.json")["lastCallers"];
  Json fromCsv = readCsvWithPython("last.csv");
  ASSERT_EQ(fromJson.size(), 12u);
  ASSERT_EQ(fromCsv.size(), 12u);
  // Dates and times are compared as text; "9999" sorts after any date of these logs, so the first
  // call always passes.
  std::string previous = "9999";
  // Indexed by node number; slot 0 stays unused.
  bool nodes[3] = {};
  for (std::size_t i = 0; i < fromJson.size(); ++i) {
    SCOPED_TRACE(i);
    const Json& call = fromJson[i];
    const Json& row = fromCsv[i];
    std::string when = call["date"].get<std::string>() + " " + call["time"].get<std::string>();
    EXPECT_LE(when, previous);  // newest first
    previous = when;
    nodes[call["node"].get<int>()] = true;
    EXPECT_EQ(row["date"], call["date"]);
    EXPECT_EQ(row["time"], call["time"]);
    // CSV fields read back as text, so JSON's numbers are turned into text before comparing, and a
    // JSON null must match an empty field.
    EXPECT_EQ(row["node"], std::to_string(call["node"].get<int>()));
    EXPECT_EQ(row["caller"], call["caller"]);
    EXPECT_EQ(row["speed"],
              call["speed"].is_null() ? "" : std::to_string(call["speed"].get<int>()));
    EXPECT_EQ(row["minutes"],
              call["minutes"].is_null() ? "" : std::to_string(call["minutes"].get<int>()));
    // The table's row holds the same.
    std::string line = call["date"].get<std::string>() + "  " + call["time"].get<std::string>();
    std::size_t at = table.output.find(line);
    ASSERT_NE(at, std::string::npos) << table.output;
    // Only the rest of this row is searched, up to its line end, so the caller's name in another
    // row cannot satisfy the check.
    EXPECT_NE(table.output.substr(at, table.output.find('\n', at) - at)
                  .find(call["caller"].get<std::string>()),
              std::string::npos);
  }
  EXPECT_TRUE(nodes[1] && nodes[2]) << "the calls of both nodes, merged";
  // The list and the one-line form do not go together: the run must end with exit code 2.
  EXPECT_EQ(runReportBinary("--last-callers 3 --oneline N1.CFG --today 2026-12-20").code, 2);
}

}  // namespace
