// A backfill must leave the history that daily runs on every night in turn
// would have built: the same entries in the same order, the same firstDate
// and lastRunDate, and the same top-days screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "driver/backfill_run.h"
#include "driver/daily_run.h"
#include "log/date_text.h"
#include "loggen/log_generator.h"
#include "support/node_config.h"
#include "support/scratch_dir.h"

namespace {

const std::string config = nodeConfig("18");

CalendarDate nextDay(CalendarDate date) { return dateOfDayNumber(dayNumber(date) + 1); }

std::string textOf(CalendarDate date) {
  char text[dateTextSize];
  formatDateText(date, text);
  return text;
}

std::string isoOf(CalendarDate date) {
  char text[isoDateSize];
  formatIsoDate(date, text);
  return text;
}

// The first date that heads a block: a date line straight after a CONNECT
// line, read off the generated log's plain CR LF lines.
CalendarDate firstBlockDay(const std::string& log) {
  std::size_t at = 0;
  bool afterConnect = false;
  while (at < log.size()) {
    std::size_t end = log.find("\r\n", at);
    std::string line = log.substr(at, end - at);
    CalendarDate date;
    if (afterConnect && line.size() > 6 && readDateText(line.data() + 6, line.size() - 6, date))
      return date;
    afterConnect = line.compare(6, 7, "CONNECT") == 0;
    at = end + 2;
  }
  return CalendarDate{};
}

struct Outcome {
  int code;
  std::string console;
};

Outcome daily(CalendarDate today) {
  Console console = capturingConsole();
  int code = runDaily(today, nullptr, console);
  return {code, std::string(console.captured, console.capturedLength)};
}

Outcome backfill(CalendarDate today) {
  Console console = capturingConsole();
  int code = runBackfill(today, nullptr, console, noProgress);
  return {code, std::string(console.captured, console.capturedLength)};
}

// Daily runs for the nights from `firstToday` up to and including `lastToday`.
void runNightly(CalendarDate firstToday, CalendarDate lastToday) {
  for (CalendarDate today = firstToday;; today = nextDay(today)) {
    ASSERT_EQ(daily(today).code, 0) << textOf(today);
    if (sameDate(today, lastToday))
      break;
  }
}

std::string enteredLine(int count, CalendarDate first, CalendarDate last) {
  if (count == 1)
    return " \xFE Entered 1 day into the topdays list: " + isoOf(first) + ".\n";
  return " \xFE Entered " + std::to_string(count) + " days into the topdays list: " + isoOf(first) +
         " to " + isoOf(last) + ".\n";
}

TEST(BackfillHistory, EqualsDailyRunsOnEveryNight) {
  struct Case {
    const char* name;
    std::uint64_t seed;
    bool sessionsOnLastDay;
    int nightsMissed;  // 0: no history before the backfill
  };
  const Case cases[] = {
      {"new history", 11, true, 0},
      {"new history, no sessions yesterday", 12, false, 0},
      {"three nights missed", 13, true, 3},
      {"one night missed, no sessions that day", 14, false, 1},
  };
  const CalendarDate today = calendarDateFromYmd(2026, 12, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogGeneratorOptions options;
    options.seed = c.seed;
    options.targetBytes = 1u << 20;
    options.lastDay = previousDay(today);
    options.sessionsOnLastDay = c.sessionsOnLastDay;
    std::string log = generateLog(options);
    CalendarDate first = firstBlockDay(log);
    ASSERT_GT(dayNumber(today) - dayNumber(first), 10);

    // Two nodes side by side: one run every night, one backfilled.
    ScratchDir dir;
    const std::string nightly = dir.file("nightly");
    const std::string filled = dir.file("filled");
    for (const std::string& node : {nightly, filled}) {
      ASSERT_EQ(mkdir(node.c_str(), 0755), 0);
      writeFile(node + "/KELBRO.CFG", config);
      writeFile(node + "/NODE.LOG", log);
    }
    ASSERT_EQ(chdir(nightly.c_str()), 0);
    runNightly(nextDay(first), today);

    ASSERT_EQ(chdir(filled.c_str()), 0);
    CalendarDate from = first;
    int count = dayNumber(today) - dayNumber(first);
    if (c.nightsMissed > 0) {
      CalendarDate lastNight = today;
      for (int i = 0; i < c.nightsMissed; ++i)
        lastNight = previousDay(lastNight);
      runNightly(nextDay(first), lastNight);
      from = lastNight;
      count = c.nightsMissed;
    }
    Outcome outcome = backfill(today);
    EXPECT_EQ(outcome.code, 0);
    // A new history counts the days with sessions, not the nights between.
    if (c.nightsMissed > 0 || c.sessionsOnLastDay) {
      EXPECT_NE(outcome.console.find(enteredLine(count, from, previousDay(today))),
                std::string::npos)
          << outcome.console;
    }
    EXPECT_EQ(readFile(filled + "/TOPDAY01.KEL"), readFile(nightly + "/TOPDAY01.KEL"));
    EXPECT_EQ(readFile(filled + "/TOP.ANS"), readFile(nightly + "/TOP.ANS"));

    // Once caught up, nothing more is entered and the history stays.
    std::string history = readFile(filled + "/TOPDAY01.KEL");
    outcome = backfill(today);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_NE(outcome.console.find(" \xFE Entered 0 days into the topdays list.\n"),
              std::string::npos);
    EXPECT_EQ(readFile(filled + "/TOPDAY01.KEL"), history);
    // And tonight's daily run finds the list already made.
    EXPECT_NE(daily(today).console.find("already generated today"), std::string::npos);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
  }
}

}  // namespace
