/*
 * Settles which days each view covers. resolveSpans turns the date options into one range and
 * derives the shorter default spans from it, and viewSpan then hands out the stored result, so
 * resolveSpans has to succeed first. It reads the options, today and the series, which must be
 * filled before the call.
 */
#include "report/report_model.h"

namespace {

// The first day any of the nodes has a block for, or `today`.
int firstDayOfLogs(const Report& report) {
  // Without any logged day the answer stays today. Only the front of each series is looked at, so
  // its days must be in ascending order.
  int first = report.today;
  for (const Series& series : report.series) {
    if (!series.days.empty() && series.days.front().day < first)
      first = series.days.front().day;
  }
  return first;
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
  // Only begin.first and end.last are used below, so "2026-11" means November 1 for --begin and
  // November 30 for --end.
  DaySpan begin{firstDayOfLogs(report), 0};
  DaySpan end{0, report.today};
  if (!options.begin.empty() && !readSpan(options.begin, report.today, "--begin", begin, error))
    return false;
  if (!options.end.empty() && !readSpan(options.end, report.today, "--end", end, error))
    return false;
  report.range = DaySpan{begin.first, end.last};
  // This also catches an --end before the first logged day when no --begin was given.
  if (isEmpty(report.range)) {
    error = "--begin " + isoDay(begin.first) + " comes after --end " + isoDay(end.last);
    return false;
  }
  bool beginGiven = !options.begin.empty();
  int first = report.range.first;
  int last = report.range.last;
  report.daysSpan = beginGiven ? report.range : lastDays(first, last, 30);
  report.newUsersSpan = report.daysSpan;
  // Twelve months: from the first day of the month eleven months back.
  int monthStart = monthOf(last).first;
  // The day before a month's first day lies in the previous month. From 2026-12-20, eleven steps
  // lead from December 1 to January 1, 2026; the loop stops early rather than step below day 0.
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
    case View::months:
      return report.monthsSpan;
    case View::newUsers:
      return report.newUsersSpan;
    case View::summary:
    case View::years:
    case View::top:
    case View::hours:
    case View::callers:
      break;
  }
  return report.range;
}
