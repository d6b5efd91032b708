/*
 * Turns one view of the report into CSV text in two stages: a table with the columns the view can
 * give, then the choice of which to write. csvReport takes the first view asked for, viewTable
 * hands it to a builder, and chooseColumns turns names into column indices. The same indices then
 * pick from the header and from each row, so a builder that adds a cell to one must add it to the
 * other at the same place. A name that matches no column ends the work before any text is written.
 */
#include "report/csv_view.h"

#include <algorithm>
#include <cstdio>

#include "log/day_fields.h"
#include "report/csv.h"
#include "report/exclusion.h"
#include "report/month_pace.h"
#include "report/period_change.h"
#include "report/report_text.h"

namespace {

using Fields = std::vector<std::string>;

// Pads an hour to two digits, so that hour 7 is "07" in the column names and in the rows alike.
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
  // Sorted first, because unique drops only equal neighbours: 2400, 1200, 2400 becomes 1200, 2400,
  // 2400 and then 1200, 2400.
  std::sort(speeds.begin(), speeds.end());
  speeds.erase(std::unique(speeds.begin(), speeds.end()), speeds.end());
  return speeds;
}

// The order here is the order in which periodFields fills its cells; a change to one needs the
// same change in the other.
Fields periodHeader(const char* first, const std::vector<std::uint32_t>& speeds) {
  Fields header{"series", first, "begin", "end", "days", "soFar"};
  for (const DayField& field : dayFields) {
    // An entry with bySpeed stands for a group of columns, one for each speed of
    // ConnectSpeedTable. The dot in their names is what groupOf and chooseColumns later recognise
    // a group by.
    if (field.bySpeed == nullptr) {
      header.emplace_back(field.name);
      continue;
    }
    for (int i = 0; i < connectSpeedCount; ++i)
      header.push_back(std::string(field.name) + "." + std::to_string(ConnectSpeedTable[i]));
  }
  header.insert(header.end(), {"calls", "callsWithoutSpeed", "changePercent"});
  for (std::uint32_t speed : speeds)
    header.push_back("callsBySpeed." + std::to_string(speed));
  for (int h = 0; h < hoursPerDay; ++h)
    header.push_back("callsByHour." + twoDigits(h));
  for (int h = 0; h < hoursPerDay; ++h)
    header.push_back("minutesByHour." + twoDigits(h));
  return header;
}

// A speed that this row has no entry for gives 0, since the columns come from the speeds of all
// rows together.
std::int64_t speedCalls(const Totals& totals, std::uint32_t speed) {
  for (const SpeedTotal& entry : totals.callsBySpeed) {
    if (entry.speed == speed)
      return entry.calls;
  }
  return 0;
}

// Builds one row cell by cell in the order of periodHeader; `speeds` must be the list the header
// was made with, or the cells after it shift.
Fields periodFields(const Report& report, const Series& series, View view, const PeriodFigures& row,
                    const std::vector<std::uint32_t>& speeds) {
  const Totals& totals = row.totals;
  // An empty span has no first or last day to name, so both date cells stay empty.
  bool empty = isEmpty(row.span);
  Fields fields{series.label,
                row.label,
                empty ? "" : isoDay(row.span.first),
                empty ? "" : isoDay(row.span.last),
                std::to_string(row.days),
                row.soFar ? "true" : "false"};
  // Empty without a complete day.
  std::optional<std::int64_t> busy = busyShare(series, row);
  for (const DayField& field : dayFields) {
    if (field.bySpeed != nullptr) {
      for (int i = 0; i < connectSpeedCount; ++i)
        fields.push_back(std::to_string(totals.values[speedValueIndex(i)]));
    } else if (field.counter == &DayStatistics::busyPercent) {
      // The busy share comes from busyShare for the row as a whole, not from the value in its
      // totals; without one the cell is empty, which differs from a share of 0.
      fields.push_back(busy ? std::to_string(*busy) : "");
    } else {
      fields.push_back(std::to_string(totals.values[dayValueIndex(field.counter)]));
    }
  }
  fields.push_back(std::to_string(totals.calls));
  fields.push_back(std::to_string(totals.callsWithoutSpeed));
  std::optional<std::int64_t> change =
      changeOnPeriodBefore(series, report.range, periodKindOf(view, row.label), row.span.first);
  // No change to tell leaves the cell empty, so that "0" means a period equal to the one before.
  fields.push_back(change ? std::to_string(*change) : "");
  for (std::uint32_t speed : speeds)
    fields.push_back(std::to_string(speedCalls(totals, speed)));
  for (std::int64_t calls : totals.callsByHour)
    fields.push_back(std::to_string(calls));
  for (std::int64_t minutes : totals.minutesByHour)
    fields.push_back(std::to_string(minutes));
  return fields;
}

// The summary has no case of its own and takes the last return, which works from the report's
// range and today instead of `span`. The views that are not made of periods do not get here, as
// viewTable sends them elsewhere.
std::vector<PeriodFigures> periodRows(const Report& report, const Series& series, View view) {
  DaySpan span = viewSpan(report, view);
  const ReportOptions& options = report.options;
  switch (view) {
    case View::days:
      return dayRows(series, span);
    case View::weeks:
      return weekRows(series, span);
    case View::months:
      return monthRows(series, span);
    case View::years:
      return yearRows(series, span);
    case View::top:
      return topDays(series, span, options.by, options.topDays);
    default:
      break;
  }
  return summarize(series, report.range, report.today).periods;
}

// A view's CSV before its columns are chosen: every column it can give,
// the rows, and the columns its table shows.  The first two columns (the
// series and the row's own name) are always there.
struct CsvTable {
  // Each row must be as long as the header, and each name in tableColumns must be in it, or
  // chooseColumns would refuse the view's own default columns.
  Fields header;
  std::vector<Fields> rows;
  Fields tableColumns;
};

// Where the columns that can be chosen begin; chooseColumns puts indices 0 and 1 first to match.
constexpr std::size_t keyColumns = 2;

// The column that names a view's rows, for the view.
const char* firstColumn(View view) {
  switch (view) {
    case View::days:
    case View::top:
      return "day";
    case View::weeks:
      return "week";
    case View::months:
      return "month";
    case View::years:
      return "year";
    default:
      break;
  }
  return "period";
}

// The summary's month under way at its pace, from its second day on: a
// row "thisMonthEstimate" over the whole month, its complete days as its
// days, with the estimated minutes and calls and their change on last
// month; the figures not estimated are empty.
void addPaceRow(CsvTable& table, const Report& report, const Series& series) {
  MonthPace pace = monthPace(series, report.range, report.today);
  // Without a complete day in the month there is nothing to reckon a pace from, so no row is
  // added.
  if (pace.completeDays == 0)
    return;
  DaySpan month = monthOf(report.today);
  // Starts with every cell empty and as wide as the header. `put` finds its column by name, so the
  // row keeps right when columns move, but a name the header lacks is dropped without a word.
  Fields row(table.header.size());
  auto put = [&](const char* column, const std::string& value) {
    for (std::size_t c = 0; c < table.header.size(); ++c) {
      if (table.header[c] == column)
        row[c] = value;
    }
  };
  put("series", series.label);
  put("period", "thisMonthEstimate");
  put("begin", isoDay(month.first));
  put("end", isoDay(month.last));
  // The days count what the estimate rests on, while the end is the month's last day: with today
  // 2026-12-20 and 19 complete days, the row has 19 days and ends at 2026-12-31.
  put("days", std::to_string(pace.completeDays));
  put("soFar", "false");
  put("onlineMinutes", std::to_string(pace.minutes));
  put("calls", std::to_string(pace.calls));
  put("changePercent", pace.changePercent ? std::to_string(*pace.changePercent) : "");
  table.rows.push_back(row);
}

// The rows of all series are gathered before the header is made, because the speed columns depend
// on them: a speed seen on one node alone gives every record a column. Only then can the rows be
// turned into cells.
CsvTable periodsCsv(const Report& report, View view) {
  std::vector<std::vector<PeriodFigures>> rowsBySeries;
  std::vector<PeriodFigures> all;
  for (const Series& series : report.series) {
    rowsBySeries.push_back(periodRows(report, series, view));
    all.insert(all.end(), rowsBySeries.back().begin(), rowsBySeries.back().end());
  }
  std::vector<std::uint32_t> speeds = speedsOf(all);
  CsvTable table{periodHeader(firstColumn(view), speeds), {}, {}};
  for (int c = 0; c < periodColumnCount; ++c)
    table.tableColumns.emplace_back(periodColumns[c].key);
  // The top days leave the change out of their default columns, but the header still has it, so
  // --fields can ask for it.
  if (view != View::top)
    table.tableColumns.emplace_back("changePercent");
  // Today so far is marked, as the table marks it.
  if (holds(report.range, report.today))
    table.tableColumns.emplace_back("soFar");
  for (std::size_t s = 0; s < report.series.size(); ++s) {
    for (const PeriodFigures& row : rowsBySeries[s])
      table.rows.push_back(periodFields(report, report.series[s], view, row, speeds));
    // Added inside the loop, so that the estimate follows the rows of its own series.
    if (view == View::summary)
      addPaceRow(table, report, report.series[s]);
  }
  return table;
}

// The header follows callerFields and the cells follow caller.figures, so both must hold the same
// figures in the same order. Each series gives its own list, ordered and limited by the report's
// options.
CsvTable callersCsv(const Report& report) {
  CsvTable table{{"series", "caller"}, {}, {}};
  for (const CallerField& field : callerFields) {
    table.header.emplace_back(field.name);
    table.tableColumns.emplace_back(field.name);
  }
  const ReportOptions& options = report.options;
  DaySpan span = viewSpan(report, View::callers);
  for (const Series& series : report.series) {
    for (const CallerTotal& caller :
         topCallers(series, report.callers, span, options.by, options.topCallers)) {
      Fields fields{series.label, shownText(report.callers.names[caller.caller], TextForm::utf8)};
      for (std::int64_t figure : caller.figures)
        fields.push_back(std::to_string(figure));
      table.rows.push_back(fields);
    }
  }
  return table;
}

CsvTable hoursCsv(const Report& report) {
  CsvTable table{{"series", "hour", "calls", "minutes"}, {}, {"calls", "minutes"}};
  DaySpan span = viewSpan(report, View::hours);
  for (const Series& series : report.series) {
    // One sum over the whole span gives the figures of every hour; an hour without calls still
    // gets its row.
    PeriodFigures all = sumPeriod(series, "", span);
    for (int h = 0; h < hoursPerDay; ++h)
      table.rows.push_back({series.label, twoDigits(h), std::to_string(all.totals.callsByHour[h]),
                            std::to_string(all.totals.minutesByHour[h])});
  }
  return table;
}

CsvTable newUsersCsv(const Report& report) {
  CsvTable table{{"series", "day", "node", "name"}, {}, {"node", "name"}};
  DaySpan span = viewSpan(report, View::newUsers);
  for (const Series& series : report.series) {
    for (const DatedNewUser& user : newUsersOf(series, span))
      table.rows.push_back({series.label, isoDay(user.day), std::to_string(user.user.node),
                            shownText(user.user.name, TextForm::utf8)});
  }
  return table;
}

// These rows carry no series: the date and time take the place of the two columns that name a row.
// An unknown speed, or the minutes of a call without a logout, stays empty, as 0 would read as a
// figure.
CsvTable lastCallersCsv(const Report& report) {
  CsvTable table{{"date", "time", "node", "caller", "speed", "minutes"},
                 {},
                 {"node", "caller", "speed", "minutes"}};
  for (const LastCall& call : report.lastCalls)
    table.rows.push_back({isoDay(call.day), loginTimeText(call), std::to_string(call.node),
                          shownText(call.name, TextForm::utf8),
                          call.hasSpeed ? std::to_string(call.speed) : "",
                          call.loggedOut ? std::to_string(call.minutes) : ""});
  return table;
}

// The period views share one builder; a view without a case here would end up there too.
CsvTable viewTable(const Report& report, View view) {
  switch (view) {
    case View::lastCallers:
      return lastCallersCsv(report);
    case View::callers:
      return callersCsv(report);
    case View::hours:
      return hoursCsv(report);
    case View::newUsers:
      return newUsersCsv(report);
    case View::summary:
    case View::days:
    case View::weeks:
    case View::months:
    case View::years:
    case View::top:
      break;
  }
  return periodsCsv(report, view);
}

// "callsByHour" of "callsByHour.13": the group a column of many belongs to.
std::string groupOf(const std::string& column) { return column.substr(0, column.find('.')); }

// The columns a view can give, a group of many as its first and last
// ("callsByHour.00..23"), for a message.
std::string knownColumns(const Fields& header) {
  std::string list;
  for (std::size_t c = 0; c < header.size();) {
    // Takes in the neighbours of the same group, so a group's columns must stand side by side in
    // the header. "callsByHour.00" to "callsByHour.23" become "callsByHour.00..23"; a column
    // without a dot, or alone in its group, is listed by its full name.
    std::size_t last = c;
    while (last + 1 < header.size() && header[c].find('.') != std::string::npos &&
           groupOf(header[last + 1]) == groupOf(header[c]))
      ++last;
    list += (list.empty() ? "" : ", ") + header[c];
    if (last > c)
      list += ".." + header[last].substr(header[last].find('.') + 1);
    c = last + 1;
  }
  return list;
}

// The indices of the columns to write: the two that name a row, then those
// `names` give in their order (a name may be a group's, for all of its
// columns), every one for "all", the table's own when none.  "" or what is
// wrong.
std::string chooseColumns(const CsvTable& table, const Fields& names,
                          std::vector<std::size_t>& chosen) {
  chosen = {0, 1};
  // "all" counts only as the sole name; beside others it is looked up like a column.
  bool all = names.size() == 1 && namesKey(names[0], "all");
  const Fields& wanted = names.empty() ? table.tableColumns : names;
  for (std::size_t c = keyColumns; all && c < table.header.size(); ++c)
    chosen.push_back(c);
  for (std::size_t n = 0; !all && n < wanted.size(); ++n) {
    bool found = false;
    // Goes on after a match, since a group's name matches many columns. The search begins at 0, so
    // naming one of the two fixed columns is accepted, though it is not written twice.
    for (std::size_t c = 0; c < table.header.size(); ++c) {
      const std::string& column = table.header[c];
      if (!namesKey(wanted[n], column) &&
          !(column.find('.') != std::string::npos && namesKey(wanted[n], groupOf(column))))
        continue;
      found = true;
      // Keeps the first place of a column named twice: "callsByHour.13,callsByHour" writes hour
      // 13, then 00 to 12 and 14 to 23.
      if (std::find(chosen.begin(), chosen.end(), c) == chosen.end())
        chosen.push_back(c);
    }
    if (!found)
      return "--fields: \"" + wanted[n] + "\" names no column of this view (" +
             knownColumns(table.header) + ", or all)";
  }
  return "";
}

Fields picked(const Fields& row, const std::vector<std::size_t>& chosen) {
  Fields out;
  for (std::size_t c : chosen)
    out.push_back(row[c]);
  return out;
}

}  // namespace

CsvOutput csvReport(const Report& report) {
  // The options must hold at least one view; any after the first is not looked at.
  CsvTable table = viewTable(report, report.options.views.front());
  std::vector<std::size_t> chosen;
  // chooseColumns fills `chosen` while its result becomes the error. After an error the list may
  // be half filled and must not be used.
  CsvOutput output{"", chooseColumns(table, report.options.fields, chosen)};
  if (!output.error.empty())
    return output;
  // The callers left out, when any is, in a last column of every record.
  std::string leftOut =
      leftOutList(report, [](const std::string& name) { return shownText(name, TextForm::utf8); });
  // Added after the choice of columns, so --fields cannot drop it. Header and rows go through the
  // same test, which keeps them equally wide.
  auto withLeftOut = [&report](Fields fields, const std::string& value) {
    if (!report.leftOut.empty())
      fields.push_back(value);
    return fields;
  };
  appendCsvRecord(output.text, withLeftOut(picked(table.header, chosen), "leftOut"));
  for (const Fields& row : table.rows)
    appendCsvRecord(output.text, withLeftOut(picked(row, chosen), leftOut));
  return output;
}
