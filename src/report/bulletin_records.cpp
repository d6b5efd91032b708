// Records: the busiest day by each figure, the longest session, the
// busiest hour and the top caller, over every day of the range.
#include <cstdio>

#include "report/bulletin_text.h"
#include "report/bulletins.h"

namespace {

struct DayRecord {
  SortKey key;
  const char* label;
  const char* unit;
};

// The rows are printed in this order. The minutes row is the one that also gets the share of open
// hours, chosen by its key in writeDayRecord.
constexpr DayRecord dayRecords[] = {
    {SortKey::minutes, "Busiest day", "minutes"},
    {SortKey::calls, "Most calls in a day", "calls"},
    {SortKey::logins, "Most logins in a day", "logins"},
    {SortKey::downloads, "Most downloads in a day", "downloads"},
    {SortKey::uploads, "Most uploads in a day", "uploads"},
    {SortKey::messages, "Most messages in a day", "messages"},
    {SortKey::newUsers, "Most new users in a day", "new users"},
};

// Less 3 this leaves 73 bytes for the name, which with "  by " before it ends at column 78, within
// an 80-column line.
constexpr std::size_t longestName = 76;
// The whole line stays within 74 columns: 25 of label, a blank, 30 of name, ", ", at most 8 of
// figure and " minutes".
constexpr std::size_t topCallerName = 30;

std::string clockText(ClockTime time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", time.hour, time.minute);
  return text;
}

// Asks topDays for a single day, so the list holds the best day or nothing. A best day whose
// figure is 0 counts as no record, which is why the value is tested and not just the list.
void writeDayRecord(ScreenFile& screen, const BulletinInput& input, const DayRecord& record) {
  std::vector<PeriodFigures> best = topDays(input.series, input.span, record.key, 1);
  std::int64_t value = best.empty() ? 0 : sortValue(best[0].totals, record.key);
  std::string label = dottedLabel(record.label);
  if (value <= 0) {
    screenPrintf(screen, "%s none yet\n", label.c_str());
    return;
  }
  std::string busy;
  if (record.key == SortKey::minutes)
    busy =
        " = " + shortNumber(busyShare(input.series, best[0]).value_or(0), 4) + " % of open hours";
  screenPrintf(screen, "%s %s with %s %s%s\n", label.c_str(), shortDate(best[0].span.first).c_str(),
               shortNumber(value, 6).c_str(), record.unit, busy.c_str());
}

void writeLongestSession(ScreenFile& screen, const BulletinInput& input, const Totals& all) {
  const LongestSession& longest = all.longest;
  std::string label = dottedLabel("Longest session");
  // Without a session of at least a minute there is no record to name, so this returns before
  // longest.caller is used as an index into the names.
  if (longest.minutes <= 0) {
    screenPrintf(screen, "%s none yet\n", label.c_str());
    return;
  }
  // The node is worth a mention just where the series covers the whole BBS; otherwise the text
  // stays empty and the line ends after the login time.
  std::string where = input.series.wholeBbs ? " on node " + std::to_string(longest.node) : "";
  screenPrintf(screen, "%s %s, %s minutes from %s%s\n", label.c_str(),
               shortDate(longest.day).c_str(), shortNumber(longest.minutes, 6).c_str(),
               clockText(longest.login).c_str(), where.c_str());
  // The name has a line of its own, since a long one would not fit behind the date, the minutes
  // and the time.
  screenPrintf(screen, "  by %s\n",
               screenName(input.report.callers.names[longest.caller], longestName - 3).c_str());
}

// The hour of the day with the most minutes online over the records' days,
// with its minutes and the calls that began in it, each named.
void writeBusiestHour(ScreenFile& screen, const Totals& all) {
  // The result is -1 when no hour has minutes, so it must be tested before it indexes
  // minutesByHour and callsByHour. Hour 23 is shown as "23:00-00:00".
  int busiest = busiestHour(all);
  std::string label = dottedLabel("Busiest hour");
  if (busiest < 0) {
    screenPrintf(screen, "%s none yet\n", label.c_str());
    return;
  }
  screenPrintf(screen, "%s %02d:00-%02d:00, %s minutes online, %s calls\n", label.c_str(), busiest,
               (busiest + 1) % hoursPerDay, shortNumber(all.minutesByHour[busiest], 8).c_str(),
               shortNumber(all.callsByHour[busiest], 8).c_str());
}

void writeTopCaller(ScreenFile& screen, const BulletinInput& input) {
  // The ranking is by minutes with a limit of one, so top[0] is the caller to show once the list
  // is known not to be empty. Its caller field is an index into the report's names.
  std::vector<CallerTotal> top =
      topCallers(input.series, input.report.callers, input.span, SortKey::minutes, 1);
  std::string label = dottedLabel("Top caller");
  if (top.empty()) {
    screenPrintf(screen, "%s none yet\n", label.c_str());
    return;
  }
  screenPrintf(screen, "%s %s, %s minutes\n", label.c_str(),
               screenName(input.report.callers.names[top[0].caller], topCallerName).c_str(),
               shortNumber(callerFigure(top[0], "minutes"), 8).c_str());
}

}  // namespace

void writeRecordsBulletin(ScreenFile& screen, const BulletinInput& input) {
  // Has to come first: the title below needs a first day to name, and an empty span or series has
  // none.
  if (isEmpty(input.span) || input.series.days.empty()) {
    writeBulletinTitle(screen, "No records yet.");
    return;
  }
  writeBulletinTitle(screen, "Records since " + shortDate(firstDayWithCalls(input)));
  for (const DayRecord& record : dayRecords)
    writeDayRecord(screen, input, record);
  screenPrintf(screen, "\n");
  // Summed once for the longest session and the busiest hour; the day records and the top caller
  // are looked up in the series by their own functions.
  Totals all = sumPeriod(input.series, "", input.span).totals;
  writeLongestSession(screen, input, all);
  writeBusiestHour(screen, all);
  writeTopCaller(screen, input);
}
