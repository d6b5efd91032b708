#include "report/report_model.h"

#include <algorithm>

namespace {

// The first day any of the nodes' logs holds, or `last` when none holds
// one before it.
int firstDayOfLogs(const Report& report, int last) {
  int first = last;
  for (const Series& series : report.series)
    first = std::min(first, firstDayOf(series));
  return first;
}

// The range ends with the last complete day, yesterday, unless --end names
// today itself: then today's figures so far are in too.
int lastDayOf(DaySpan end, bool endGiven, int today) {
  if (endGiven && end.first == today && end.last == today)
    return today;
  return std::min(end.last, today - 1);
}

bool readSpan(const std::string& text, int today, const char* option, DaySpan& span,
              std::string& error) {
  if (readDateArgument(text, today, span))
    return true;
  error = std::string(option) + ": \"" + text +
          "\" is no date (2026-11-05, 2026-11, 2026, today, yesterday or -30d)";
  return false;
}

// The last `count` of something before `end`, but not before `first`.
DaySpan lastDays(int first, int end, int count) {
  // Both ends count, hence the + 1: with end 100 and count 30 the span is 71 to 100, or 90 to 100
  // when first is 90.
  int from = end - count + 1;
  return DaySpan{from > first ? from : first, end};
}

}  // namespace

bool resolveSpans(Report& report, std::string& error) {
  const ReportOptions& options = report.options;
  DaySpan end{0, report.today - 1};
  if (!options.end.empty() && !readSpan(options.end, report.today, "--end", end, error))
    return false;
  int lastDay = lastDayOf(end, !options.end.empty(), report.today);
  DaySpan begin{firstDayOfLogs(report, lastDay), 0};
  if (!options.begin.empty() && !readSpan(options.begin, report.today, "--begin", begin, error))
    return false;
  report.range = DaySpan{begin.first, lastDay};
  if (isEmpty(report.range)) {
    error = "--begin " + isoDay(begin.first) + " comes after " +
            (options.end.empty() || lastDay < end.last
                 ? "the last complete day, " + isoDay(lastDay) + " (--end today takes today so far)"
                 : "--end " + isoDay(end.last));
    return false;
  }
  bool beginGiven = !options.begin.empty();
  int first = report.range.first;
  int last = report.range.last;
  report.daysSpan = beginGiven ? report.range : lastDays(first, last, 30);
  report.newUsersSpan = report.daysSpan;
  // Twelve weeks: from the Monday eleven weeks before the last day's.
  int weekStart = std::max(weekOf(last).first - 11 * 7, 0);
  report.weeksSpan =
      beginGiven ? report.range : DaySpan{weekStart > first ? weekStart : first, last};
  // Twelve months: from the first day of the month eleven months back.
  int monthStart = monthOf(last).first;
  for (int i = 0; i < 11 && monthStart > 0; ++i)
    monthStart = monthOf(monthStart - 1).first;
  report.monthsSpan =
      beginGiven ? report.range : DaySpan{monthStart > first ? monthStart : first, last};
  return true;
}

DaySpan viewSpan(const Report& report, View view) {
  switch (view) {
    case View::days:
      return report.daysSpan;
    case View::weeks:
      return report.weeksSpan;
    case View::months:
      return report.monthsSpan;
    case View::newUsers:
      return report.newUsersSpan;
    case View::summary:
    case View::years:
    case View::top:
    case View::hours:
    case View::callers:
    case View::lastCallers:
      break;
  }
  return report.range;
}
