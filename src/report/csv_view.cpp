/*
 * Turns the first view of the report into one CSV text. csvReport chooses the writer: callers,
 * hours and new users each have their own, and the views made of periods share periodsCsv. That
 * one collects the rows of all series before it writes the header, since the speeds found in them
 * decide the columns. periodHeader and periodFields build the same columns separately, so a column
 * added, moved or removed in one must be changed in the other too.
 */
#include "report/csv_view.h"

#include <algorithm>
#include <cstdio>

#include "log/day_fields.h"
#include "report/csv.h"
#include "report/report_text.h"

namespace {

using Fields = std::vector<std::string>;

std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Every speed the log gives in any of the rows: one column each.
std::vector<std::uint32_t> speedsOf(const std::vector<PeriodFigures>& rows) {
  std::vector<std::uint32_t> speeds;
  for (const PeriodFigures& row : rows) {
    for (const SpeedTotal& entry : row.totals.callsBySpeed)
      speeds.push_back(entry.speed);
  }
  // Sorting comes first because unique drops only neighbouring duplicates: 9600, 2400, 9600
  // becomes 2400, 9600.
  std::sort(speeds.begin(), speeds.end());
  speeds.erase(std::unique(speeds.begin(), speeds.end()), speeds.end());
  return speeds;
}

Fields periodHeader(const std::vector<std::uint32_t>& speeds) {
  Fields header{"series", "period", "begin", "end", "days"};
  for (const DayField& field : dayFields) {
    // A field kept by speed spreads over connectSpeedCount columns, each named after the field and
    // one speed of the table.
    if (field.bySpeed == nullptr) {
      header.emplace_back(field.name);
      continue;
    }
    for (int i = 0; i < connectSpeedCount; ++i)
      header.push_back(std::string(field.name) + "." + std::to_string(ConnectSpeedTable[i]));
  }
  header.insert(header.end(), {"calls", "callsWithoutSpeed"});
  for (std::uint32_t speed : speeds)
    header.push_back("callsBySpeed." + std::to_string(speed));
  for (int h = 0; h < hoursPerDay; ++h)
    header.push_back("callsByHour." + twoDigits(h));
  for (int h = 0; h < hoursPerDay; ++h)
    header.push_back("minutesByHour." + twoDigits(h));
  return header;
}

// A row lists only its own speeds, while the columns cover those of all rows; a speed missing here
// counts 0 calls, which keeps the row as long as the header.
std::int64_t speedCalls(const Totals& totals, std::uint32_t speed) {
  for (const SpeedTotal& entry : totals.callsBySpeed) {
    if (entry.speed == speed)
      return entry.calls;
  }
  return 0;
}

Fields periodFields(const Series& series, const PeriodFigures& row,
                    const std::vector<std::uint32_t>& speeds) {
  const Totals& totals = row.totals;
  // A period without days leaves begin and end blank but still adds both fields, so the columns
  // after them do not shift.
  bool empty = isEmpty(row.span);
  Fields fields{series.label, row.label, empty ? "" : isoDay(row.span.first),
                empty ? "" : isoDay(row.span.last), std::to_string(row.days)};
  // A row of one day is measured by dayBusyPercent, a longer one over its number of days.
  std::int64_t busy =
      row.days == 1 ? dayBusyPercent(series, totals) : busyPercent(series, totals, row.days);
  for (const DayField& field : dayFields) {
    if (field.bySpeed != nullptr) {
      for (int i = 0; i < connectSpeedCount; ++i)
        fields.push_back(std::to_string(totals.values[speedValueIndex(i)]));
    } else if (field.counter == &DayStatistics::busyPercent) {
      // The percentage worked out above goes in here and not the value in the totals, because
      // percentages of single days do not add up to that of a period.
      fields.push_back(std::to_string(busy));
    } else {
      fields.push_back(std::to_string(totals.values[dayValueIndex(field.counter)]));
    }
  }
  fields.push_back(std::to_string(totals.calls));
  fields.push_back(std::to_string(totals.callsWithoutSpeed));
  // These columns follow the speeds passed in, which must be the same list, in the same order,
  // that the header was built from.
  for (std::uint32_t speed : speeds)
    fields.push_back(std::to_string(speedCalls(totals, speed)));
  for (std::int64_t calls : totals.callsByHour)
    fields.push_back(std::to_string(calls));
  for (std::int64_t minutes : totals.minutesByHour)
    fields.push_back(std::to_string(minutes));
  return fields;
}

std::vector<PeriodFigures> periodRows(const Report& report, const Series& series, View view) {
  DaySpan span = viewSpan(report, view);
  const ReportOptions& options = report.options;
  switch (view) {
    case View::days:
      return dayRows(series, span);
    case View::months:
      return monthRows(series, span);
    case View::years:
      return yearRows(series, span);
    case View::top:
      return topDays(series, span, options.by, options.topDays);
    default:
      break;
  }
  // The summary makes its own periods from the report's range and today, and does not use the span
  // worked out above.
  return summarize(series, report.range, report.today).periods;
}

void periodsCsv(const Report& report, View view, std::string& out) {
  // The rows are kept by series for writing and copied into one list for speedsOf, so all series
  // share one set of columns even if a speed occurs in only one of them.
  std::vector<std::vector<PeriodFigures>> rowsBySeries;
  std::vector<PeriodFigures> all;
  for (const Series& series : report.series) {
    rowsBySeries.push_back(periodRows(report, series, view));
    all.insert(all.end(), rowsBySeries.back().begin(), rowsBySeries.back().end());
  }
  std::vector<std::uint32_t> speeds = speedsOf(all);
  appendCsvRecord(out, periodHeader(speeds));
  // rowsBySeries was filled in the order of report.series, so one index serves both.
  for (std::size_t s = 0; s < report.series.size(); ++s) {
    for (const PeriodFigures& row : rowsBySeries[s])
      appendCsvRecord(out, periodFields(report.series[s], row, speeds));
  }
}

void callersCsv(const Report& report, std::string& out) {
  Fields header{"series", "caller"};
  for (const CallerField& field : callerFields)
    header.emplace_back(field.name);
  appendCsvRecord(out, header);
  const ReportOptions& options = report.options;
  DaySpan span = viewSpan(report, View::callers);
  for (const Series& series : report.series) {
    // The options set the order and the number of callers, and they apply to each series by
    // itself. A total holds only the caller's number, which leads to the name in report.callers.
    for (const CallerTotal& caller :
         topCallers(series, report.callers, span, options.by, options.topCallers)) {
      Fields fields{series.label, shownText(report.callers.names[caller.caller], TextForm::utf8)};
      // The figures stand in the order of callerFields, from which the header took its names.
      for (std::int64_t figure : caller.figures)
        fields.push_back(std::to_string(figure));
      appendCsvRecord(out, fields);
    }
  }
}

void hoursCsv(const Report& report, std::string& out) {
  appendCsvRecord(out, {"series", "hour", "calls", "minutes"});
  DaySpan span = viewSpan(report, View::hours);
  for (const Series& series : report.series) {
    // The whole span is summed once, then split into hours. Each series gets a row for every hour,
    // also for those without calls.
    PeriodFigures all = sumPeriod(series, "", span);
    for (int h = 0; h < hoursPerDay; ++h)
      appendCsvRecord(out, {series.label, twoDigits(h), std::to_string(all.totals.callsByHour[h]),
                            std::to_string(all.totals.minutesByHour[h])});
  }
}

void newUsersCsv(const Report& report, std::string& out) {
  appendCsvRecord(out, {"series", "date", "node", "name"});
  DaySpan span = viewSpan(report, View::newUsers);
  for (const Series& series : report.series) {
    // The node comes from the user's entry, so rows of a series that covers several nodes still
    // tell where each user was new.
    for (const DatedNewUser& user : newUsersOf(series, span))
      appendCsvRecord(out, {series.label, isoDay(user.day), std::to_string(user.user.node),
                            shownText(user.user.name, TextForm::utf8)});
  }
}

}  // namespace

std::string csvReport(const Report& report) {
  std::string out;
  // Only the first view is written, and the list must hold at least one. The views differ in their
  // columns, and a CSV text has a single header.
  View view = report.options.views.front();
  switch (view) {
    case View::callers:
      callersCsv(report, out);
      break;
    case View::hours:
      hoursCsv(report, out);
      break;
    case View::newUsers:
      newUsersCsv(report, out);
      break;
    case View::summary:
    case View::days:
    case View::months:
    case View::years:
    case View::top:
      periodsCsv(report, view, out);
      break;
  }
  return out;
}
