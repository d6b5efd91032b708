/*
 * Writes the report as text, with ANSI colour when asked, by appending to one string. tableReport
 * writes the header lines, then walks the views in the order the options give and, within each,
 * the series; the list of last callers is the exception and comes once. A view takes its figures
 * from the report model, fills a TextTable and has it rendered. The period views, the summary
 * included, share periodTable, which needs one kind for each row. Views reach the report, the
 * style and the string through a Section.
 */
#include "report/table_view.h"

#include <algorithm>
#include <cstdio>

#include "report/exclusion.h"
#include "report/month_pace.h"
#include "report/period_change.h"

namespace {

constexpr int barWidth = 20;

// Holds references only, so the report, the output settings and the string must outlive it;
// tableReport keeps the string as a local beside it.
struct Section {
  const Report& report;
  const TableOutput& output;
  std::string& out;
};

std::string number(std::int64_t value) { return std::to_string(value); }

std::string clock(ClockTime time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", time.hour, time.minute);
  return text;
}

// Spans include both ends. The empty one is caught first, as it has no day to name, and a span of
// one day is written once rather than as a day "to" itself.
std::string spanText(DaySpan span) {
  if (isEmpty(span))
    return "no days";
  if (span.first == span.last)
    return isoDay(span.first);
  return isoDay(span.first) + " to " + isoDay(span.last);
}

// The reset code comes before the line's end, so that the colour does not run on into the table
// below.
void heading(Section& s, const Series& series, const std::string& what) {
  std::string title = series.label + ": " + what;
  s.out += s.output.style.colour ? "\033[1;36m" + title + "\033[0m\n" : title + "\n";
}

std::int64_t minutesOf(const PeriodFigures& period) {
  return totalOf(period.totals, &DayStatistics::onlineMinutes);
}

// Rows of periods with the change of their minutes on the period before
// and a bar of the --by figure against the most of it.
TextTable periodTable(Section& s, const Series& series, const std::vector<PeriodFigures>& rows,
                      const char* first, const std::vector<PeriodKind>& kinds,
                      bool withBars = true) {
  // The headings, rightAligned and the cells of a row must agree in number and order: the first
  // column, the period columns, then Change and the bar where they are wanted. The same two flags,
  // changes and withBars, therefore decide both the headings here and the cells below.
  SortKey by = s.report.options.by;
  TextTable table;
  table.headings.push_back(first);
  table.rightAligned.push_back(false);
  for (int c = 0; c < periodColumnCount; ++c) {
    table.headings.push_back(periodColumns[c].heading);
    table.rightAligned.push_back(true);
  }
  // Rows of no calendar period (the busiest days) have no change to show.
  bool changes = std::any_of(kinds.begin(), kinds.end(),
                             [](PeriodKind kind) { return kind != PeriodKind::none; });
  if (changes) {
    table.headings.push_back("Change");
    table.rightAligned.push_back(true);
  }
  if (withBars) {
    table.headings.push_back("");
    table.rightAligned.push_back(false);
  }
  // The bars are scaled to the largest value among these rows, not in the whole report. It starts
  // from 0, so rows without figures leave it there and bar() is given 0 as the most.
  std::int64_t most = 0;
  for (const PeriodFigures& row : rows)
    most = std::max(most, sortValue(row.totals, by));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const PeriodFigures& row = rows[r];
    std::vector<std::string> cells{row.soFar ? row.label + " (so far)" : row.label};
    for (int c = 0; c < periodColumnCount; ++c) {
      // A column may have no value for a row. That is written as a dash, and the percent sign goes
      // only after a real number.
      std::optional<std::int64_t> value = periodColumns[c].value(series, row);
      // A period without a complete day has no busy share to show.
      std::string cell = value ? number(*value) : "-";
      if (value && std::string(periodColumns[c].key) == "busyPercent")
        cell += "%";
      cells.push_back(cell);
    }
    // kinds[r] belongs to rows[r], so kinds must be as long as rows. The kind is looked up row by
    // row because the summary mixes days, months and years in one table.
    std::optional<std::int64_t> change =
        changeOnPeriodBefore(series, s.report.range, kinds[r], row.span.first);
    if (changes)
      cells.push_back(change ? changeText(*change, number) : "-");
    if (withBars)
      cells.push_back(bar(sortValue(row.totals, by), most, barWidth, s.output.bars));
    table.rows.push_back(cells);
  }
  return table;
}

void writeTable(Section& s, const TextTable& table) {
  s.out += renderTable(table, s.output.style);
  s.out += '\n';
}

// Turns the summary's keys into row labels. A key that is not in the table gives an empty label,
// so a new summary period needs an entry here.
const char* summaryLabel(const std::string& key) {
  struct Label {
    const char* key;
    const char* text;
  };
  static const Label labels[] = {{"yesterday", "Yesterday"},  {"thisMonth", "This month"},
                                 {"lastMonth", "Last month"}, {"thisYear", "This year"},
                                 {"lastYear", "Last year"},   {"all", "All days"}};
  for (const Label& label : labels) {
    if (key == label.key)
      return label.text;
  }
  return "";
}

// The month under way drawn out, from its second day on.
void paceLine(Section& s, const Series& series) {
  MonthPace pace = monthPace(series, s.report.range, s.report.today);
  if (pace.completeDays > 0)
    s.out += std::string(paceTitle) + ": " + paceText(pace, number) + "\n";
}

void summaryView(Section& s, const Series& series) {
  Summary summary = summarize(series, s.report.range, s.report.today);
  std::vector<PeriodFigures> rows = summary.periods;
  std::vector<PeriodKind> kinds;
  // The kind is found from the key still in row.label, so it must be taken before the label is
  // replaced: "thisMonth" becomes "This month", which is no key any more.
  for (PeriodFigures& row : rows) {
    kinds.push_back(periodKindOf(View::summary, row.label));
    row.label = summaryLabel(row.label);
  }
  heading(s, series, "summary");
  s.out += renderTable(periodTable(s, series, rows, "Period", kinds, false), s.output.style);
  const Records& records = summary.records;
  // An empty span means that no busiest day was found; this one test stands for both lines, the
  // one by calls included.
  if (!isEmpty(records.byMinutes.span)) {
    s.out += "Busiest day by minutes: " + records.byMinutes.label + ", " +
             number(minutesOf(records.byMinutes)) + " minutes\n";
    s.out += "Busiest day by calls:   " + records.byCalls.label + ", " +
             number(records.byCalls.totals.calls) + " calls\n";
  }
  // Without a session of at least a minute, the caller's index is not used to look up a name. The
  // node is added only for the whole BBS, where the session could be on one of several.
  const LongestSession& longest = records.longest;
  if (longest.minutes > 0) {
    std::string where = series.wholeBbs ? " on node " + number(longest.node) : "";
    s.out += "Longest session:        " + isoDay(longest.day) + where + ", " +
             shownName(s.report.callers.names[longest.caller], s.output.text) + ", " +
             number(longest.minutes) + " minutes from " + clock(longest.login) + "\n";
  }
  paceLine(s, series);
  s.out += '\n';
}

void periodsView(Section& s, const Series& series, View view) {
  DaySpan span = viewSpan(s.report, view);
  const char* first = "Day";
  std::vector<PeriodFigures> rows;
  std::string what;
  if (view == View::days) {
    rows = dayRows(series, span);
    what = "days";
  } else if (view == View::weeks) {
    rows = weekRows(series, span);
    first = "Week";
    what = "weeks";
  } else if (view == View::months) {
    rows = monthRows(series, span);
    first = "Month";
    what = "months";
  } else if (view == View::years) {
    rows = yearRows(series, span);
    first = "Year";
    what = "years";
  } else {
    // What is left is View::top, the one other view tableReport sends here: its rows are ranked by
    // the --by figure and cut to options.topDays instead of following the calendar.
    rows = topDays(series, span, s.report.options.by, s.report.options.topDays);
    what =
        "top " + number(s.report.options.topDays) + " days by " + sortKeyName(s.report.options.by);
  }
  heading(s, series, what + ", " + spanText(span));
  // One kind for each row, as periodTable needs; the rows of one view share theirs, unlike those
  // of the summary.
  std::vector<PeriodKind> kinds(rows.size(), periodKindOf(view, ""));
  s.out += renderTable(periodTable(s, series, rows, first, kinds), s.output.style);
  // Under the months, as under the summary, the month under way at its pace.
  if (view == View::months)
    paceLine(s, series);
  s.out += '\n';
}

void hoursView(Section& s, const Series& series) {
  DaySpan span = viewSpan(s.report, View::hours);
  PeriodFigures all = sumPeriod(series, "", span);
  heading(s, series, "hours of the day, " + spanText(span));
  TextTable table{{"Hour", "Calls", "Minutes", ""}, {false, true, true, false}, {}};
  // An hour has calls and minutes only: the bars show the calls for
  // --by calls (or logins, which are the calls), else the minutes.
  SortKey by = s.report.options.by;
  // Points into `all`, which must therefore live until the bars are drawn. The choice affects only
  // the bars and their scale: the Calls and Minutes columns are the same whatever --by says.
  const std::int64_t* shown = by == SortKey::calls || by == SortKey::logins
                                  ? all.totals.callsByHour
                                  : all.totals.minutesByHour;
  std::int64_t most = *std::max_element(shown, shown + hoursPerDay);
  for (int h = 0; h < hoursPerDay; ++h) {
    char hour[8];
    std::snprintf(hour, sizeof hour, "%02d", h);
    table.rows.push_back({hour, number(all.totals.callsByHour[h]),
                          number(all.totals.minutesByHour[h]),
                          bar(shown[h], most, barWidth, s.output.bars)});
  }
  writeTable(s, table);
}

void callersView(Section& s, const Series& series) {
  DaySpan span = viewSpan(s.report, View::callers);
  const ReportOptions& options = s.report.options;
  // The result holds indexes into callers.names; a name is looked up only when its row is written.
  std::vector<CallerTotal> callers =
      topCallers(series, s.report.callers, span, options.by, options.topCallers);
  heading(s, series,
          "top " + number(options.topCallers) + " callers by " + sortKeyName(options.by) + ", " +
              spanText(span));
  TextTable table;
  table.headings.push_back("Caller");
  table.rightAligned.push_back(false);
  for (const CallerField& field : callerFields) {
    std::string name = field.name;
    // Raises the first letter by ASCII arithmetic: 'c' (99) - 'a' (97) + 'A' (65) is 'C' (67). The
    // field's name must not be empty and must begin with a small letter.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    table.headings.push_back(name);
    table.rightAligned.push_back(true);
  }
  for (const CallerTotal& caller : callers) {
    std::vector<std::string> cells{shownName(s.report.callers.names[caller.caller], s.output.text)};
    // The figures must stand in the order of callerFields, which gave the headings.
    for (std::int64_t figure : caller.figures)
      cells.push_back(number(figure));
    table.rows.push_back(cells);
  }
  writeTable(s, table);
}

void newUsersView(Section& s, const Series& series) {
  DaySpan span = viewSpan(s.report, View::newUsers);
  heading(s, series, "new users, " + spanText(span));
  TextTable table{{"Day", "Node", "Name"}, {false, true, false}, {}};
  for (const DatedNewUser& user : newUsersOf(series, span))
    table.rows.push_back(
        {isoDay(user.day), number(user.user.node), shownName(user.user.name, s.output.text)});
  writeTable(s, table);
}

// Once for the whole report: the calls of every node in one list.
void lastCallersView(Section& s) {
  // heading() would put a series' label in front, and this list belongs to no series, so the line
  // is built here with the same colour codes.
  s.out += s.output.style.colour ? "\033[1;36m" : "";
  s.out += "Last " + number(s.report.options.lastCallers) + " callers, newest first";
  s.out += s.output.style.colour ? "\033[0m\n" : "\n";
  TextTable table{{"Date", "Time", "Node", "Caller", "Speed", "Minutes"},
                  {false, false, true, false, true, true},
                  {}};
  // A dash stands for a speed the call does not have and for the minutes of a call without a
  // logout, so that neither is read as a 0.
  for (const LastCall& call : s.report.lastCalls)
    table.rows.push_back({isoDay(call.day), loginTimeText(call), number(call.node),
                          shownName(call.name, s.output.text),
                          call.hasSpeed ? number(call.speed) : "-",
                          call.loggedOut ? number(call.minutes) : "-"});
  writeTable(s, table);
}

void headerLines(Section& s) {
  const Report& report = s.report;
  for (const NodeSource& node : report.nodes) {
    s.out += "Node " + number(node.config.nodeNumber) + ": " + node.configPath + ", log " +
             node.logPath + ", " + number(node.config.openHours) + " open hours\n";
  }
  s.out += "Days: " + spanText(report.range) + " (today " + isoDay(report.today) + ")\n";
  if (!report.leftOut.empty()) {
    s.out += "Left out:";
    for (const std::string& name : leftOutAsLogged(report))
      s.out += (s.out.back() == ':' ? " " : ", ") + shownText(name, s.output.text);
    s.out += "\n";
  }
  s.out += '\n';
}

}  // namespace

// The string is declared before the Section that refers to it. Every view appends to it, so the
// order of the calls is the order of the text.
std::string tableReport(const Report& report, const TableOutput& output) {
  std::string out;
  Section s{report, output, out};
  headerLines(s);
  for (View view : report.options.views) {
    // Handled before the loop over the series, which would repeat the list for each of them; the
    // empty case in the switch below is therefore not reached.
    if (view == View::lastCallers) {
      lastCallersView(s);
      continue;
    }
    for (const Series& series : report.series) {
      switch (view) {
        case View::summary:
          summaryView(s, series);
          break;
        case View::days:
        case View::weeks:
        case View::months:
        case View::years:
        case View::top:
          periodsView(s, series, view);
          break;
        case View::hours:
          hoursView(s, series);
          break;
        case View::callers:
          callersView(s, series);
          break;
        case View::newUsers:
          newUsersView(s, series);
          break;
        case View::lastCallers:
          break;
      }
    }
  }
  return out;
}
