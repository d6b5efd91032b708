// Bytes as the log.  The scan of every day's figures must give the same
// days with every search method as with exact reads, each day's record must
// be the daily scan's for that day (yesterday, and a few other days it has a
// block for), and the figures it adds must keep their invariants.  The scan
// in parts, cut at nearly every line of dashes, must give the same figures
// as the scan in one piece.  One name is left out, so that the callers'
// figures are taken both ways.
#include <unistd.h>

#include <cstring>
#include <string>

#include "figures/all_days_figures_scanner.h"
#include "figures/parts_scan.h"
#include "fuzz_support.h"
#include "log/date_text.h"
#include "log/log_scanner.h"
#include "support/figure_differences.h"

namespace {

const char* const yesterday = "19th December, 2026";
constexpr CalendarDate yesterdayDate{19, 12, 126};

// Days besides yesterday checked against a daily scan of their own: enough
// to catch one day's state leaking into another's, few enough to stay quick.
constexpr int otherDaysChecked = 4;

FigureOptions options() {
  FigureOptions chosen;
  chosen.leftOut = {"Sys Op"};
  return chosen;
}

LogFigures scanFigures(const std::uint8_t* data, std::size_t size, const ScanMethod* method) {
  int fd = memoryFile(data, size);
  LogFigures figures;
  ScanStatus status = method != nullptr ? scanDayFigures(fd, options(), nullptr, *method, figures)
                                        : scanDayFiguresByReads(fd, options(), figures);
  require(status == ScanStatus::ok, "a memory file reads to its end");
  close(fd);
  return figures;
}

LogFigures scanInParts(const std::uint8_t* data, std::size_t size, const PartsPlan& plan) {
  int fd = memoryFile(data, size);
  LogFigures figures;
  require(scanDayFiguresInParts(fd, options(), nullptr, fastestScanMethod(), plan, figures) ==
              ScanStatus::ok,
          "a memory file reads to its end");
  close(fd);
  return figures;
}

DayStatistics dailyScan(const std::uint8_t* data, std::size_t size, const char* dateText) {
  int fd = memoryFile(data, size);
  DayStatistics stats{};
  require(scanLog(fd, dateText, stats) == ScanStatus::ok, "a memory file reads to its end");
  close(fd);
  return stats;
}

void checkMethodsAgree(const LogFigures& exact, const LogFigures& other) {
  require(figuresDifferences(exact, other).empty(),
          "every method and every cut into parts gives the same callers, days and figures");
}

// What the report adds stays within what the day holds.
void checkInvariants(const LogFigures& figures) {
  int previous = -1;
  for (const DayFigures& day : figures.days) {
    require(day.day > previous, "days come in calendar order, each once");
    previous = day.day;
    std::int64_t byHour = 0;
    std::int64_t bySpeed = day.callsWithoutSpeed;
    for (std::int32_t calls : day.callsByHour)
      byHour += calls;
    for (const SpeedCalls& entry : day.callsBySpeed)
      bySpeed += entry.calls;
    require(byHour <= day.calls, "calls by hour are some of the calls");
    require(bySpeed == day.calls, "every call has a speed or none");
    std::int64_t callerCalls = 0;
    for (const CallerDay& caller : day.callers) {
      require(caller.caller < figures.callers.size(), "callers are named");
      require(figures.callers[caller.caller] != "Sys Op", "the caller left out is left out");
      callerCalls += caller.figures.calls;
    }
    require(callerCalls == day.calls, "the callers' calls are the day's");
    for (std::int32_t minutes : day.minutesByHour)
      require(minutes >= 0, "only sessions of a positive length are spread over the hours");
  }
}

void checkAgainstDaily(const std::uint8_t* data, std::size_t size, const LogFigures& figures) {
  int yesterdayNumber = dayNumber(yesterdayDate);
  bool yesterdayFound = false;
  int others = 0;
  for (const DayFigures& day : figures.days) {
    if (day.day != yesterdayNumber && others >= otherDaysChecked)
      continue;
    char dateText[dateTextSize];
    formatDateText(dateOfDayNumber(day.day), dateText);
    DayStatistics record;
    fillDayStatistics(day, record);
    DayStatistics daily = dailyScan(data, size, dateText);
    require(std::memcmp(&record, &daily, sizeof record) == 0,
            "a day's record is the daily scan's for that day");
    if (day.day == yesterdayNumber)
      yesterdayFound = true;
    else
      ++others;
  }
  if (!yesterdayFound) {
    DayStatistics nothing{};
    DayStatistics daily = dailyScan(data, size, yesterday);
    require(std::memcmp(&daily, &nothing, sizeof daily) == 0,
            "the daily scan counts nothing for a day without a block");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LogFigures exact = scanFigures(data, size, nullptr);
  for (ScanMethod method : allScanMethods)
    checkMethodsAgree(exact, scanFigures(data, size, &method));
  for (const PartsPlan& plan : {PartsPlan{1, 1}, PartsPlan{2, size / 3 + 1}})
    checkMethodsAgree(exact, scanInParts(data, size, plan));
  checkInvariants(exact);
  checkAgainstDaily(data, size, exact);
  return 0;
}
