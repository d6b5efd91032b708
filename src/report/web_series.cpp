// One series' section of the web page: yesterday's figures, the charts, the
// tables and, for a node, its daily screen.
#include <algorithm>
#include <cstdio>

#include "report/html_text.h"
#include "report/month_pace.h"
#include "report/number_text.h"
#include "report/period_change.h"
#include "report/report_text.h"
#include "report/svg_bars.h"
#include "report/web_page.h"

namespace {

constexpr int topDayCount = 10;
constexpr int topCallerCount = 10;
// Changing this alone is not enough: captions and titles below say "the last 30 days" in fixed
// text.
constexpr int recentDays = 30;
constexpr std::size_t newUsersShown = 10;

// The page's names for the period columns, by their key; a column without
// one shows its table heading.
struct FigureName {
  const char* key;
  const char* name;
};

// The keys must match those of periodColumns letter for letter; one that does not simply falls
// back to the table heading.
constexpr FigureName figureNames[] = {
    {"onlineMinutes", "Minutes online"},
    {"busyPercent", "Busy"},
    {"calls", "Calls"},
    {"logins", "Logins"},
    {"downloads", "Downloads"},
    {"uploads", "Uploads"},
    {"messagesEntered", "Messages"},
    {"newUsers", "New users"},
};

// One side is made a string so that the texts are compared; == on two plain char pointers would
// compare addresses.
const char* figureName(const PeriodColumn& column) {
  for (const FigureName& entry : figureNames) {
    if (std::string(entry.key) == column.key)
      return entry.name;
  }
  return column.heading;
}

// Every figure of the page as the bulletins write it too.
std::string number(std::int64_t value) { return groupedNumber(value); }

const char* const monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "Dec 2026": a month as a visitor reads it, with its year.
std::string monthText(int day) {
  CalendarDate date = dateOfDayNumber(day);
  return std::string(monthNames[date.month - 1]) + " " + isoYear(day);
}

// A period without a complete day has no busy share: a dash.
std::string busyText(std::optional<std::int64_t> busy) {
  return busy ? number(*busy) + "%" : "\u2013";
}

// Only the busy share tells a missing value apart, with a dash; in another column it is written as
// 0.
std::string figureText(const PeriodColumn& column, std::optional<std::int64_t> value) {
  return std::string(column.key) == "busyPercent" ? busyText(value) : number(value.value_or(0));
}

// Escaping comes last, on the name in the form it is shown, so that nothing is added to it
// unescaped afterwards.
std::string callerName(const Report& report, std::uint32_t caller) {
  return htmlEscaped(shownName(report.callers.names[caller], TextForm::utf8));
}

std::int64_t minutesOf(const Totals& totals) {
  return totalOf(totals, &DayStatistics::onlineMinutes);
}

// Both ends count, hence the + 1: the last 30 days of a span ending on day 130 begin on day 101. A
// shorter span keeps its own start, and an empty one stays empty.
DaySpan lastDays(DaySpan span, int count) {
  return DaySpan{std::max(span.first, span.last - count + 1), span.last};
}

// "+17 % on the day before", small under the minutes it is of; nothing
// without a change.
std::string changeUnder(const char* key, std::optional<std::int64_t> change, const char* before) {
  // `key` and `before` go into the HTML unescaped, so they must be plain words from the code.
  if (!change)
    return "";
  return std::string("<dd class=\"change\" data-key=\"") + key + "\">" +
         changeText(*change, number) + " on " + before + "</dd>";
}

std::string yesterdayFigures(const WebPageInput& input, const Series& series) {
  int yesterday = input.report.today - 1;
  // Yesterday is cut to the range: when the range does not hold it, the figures are those of no
  // day, while the heading still names yesterday.
  DaySpan day = overlap(DaySpan{yesterday, yesterday}, input.report.range);
  PeriodFigures figures = sumPeriod(series, "yesterday", day);
  std::optional<std::int64_t> change =
      changeOnPeriodBefore(series, input.report.range, PeriodKind::day, yesterday);
  std::string html = "<h3>Yesterday, " + isoDay(yesterday) + "</h3>\n<dl class=\"figures\">";
  for (int c = 0; c < periodColumnCount; ++c) {
    // data-key carries the column's own key whatever name is shown, so a figure can be found by it
    // even when the wording changes.
    const PeriodColumn& column = periodColumns[c];
    html += std::string("<div><dt>") + figureName(column) + "</dt><dd data-key=\"" + column.key +
            "\">" + figureText(column, column.value(series, figures)) + "</dd>";
    // The change is one of minutes, so it goes under that figure alone.
    if (std::string(column.key) == "onlineMinutes")
      html += changeUnder("changePercent", change, "the day before");
    html += "</div>";
  }
  return html + "</dl>\n";
}

// The month under way drawn out at its pace, from its second day on.
std::string paceFigures(const WebPageInput& input, const Series& series) {
  const Report& report = input.report;
  MonthPace pace = monthPace(series, report.range, report.today);
  if (pace.completeDays == 0)
    return "";
  return "<h3>" + std::string(paceTitle) + ", " + monthText(report.today) + ", from " +
         number(pace.completeDays) + " of its " + number(pace.monthDays) +
         " days</h3>\n<dl class=\"figures\"><div><dt>Minutes online</dt>"
         "<dd data-key=\"estimateOnlineMinutes\">" +
         number(pace.minutes) + "</dd>" +
         changeUnder("estimateChangePercent", pace.changePercent, "last month") +
         "</div><div><dt>Calls</dt><dd data-key=\"estimateCalls\">" + number(pace.calls) +
         "</dd></div></dl>\n";
}

// Escapes the caption itself, so callers hand over plain text; the chart is finished SVG and must
// not be escaped again.
std::string figure(const std::string& caption, const BarChart& chart) {
  return "<figure><figcaption>" + htmlEscaped(caption) + "</figcaption>" + svgBarChart(chart) +
         "</figure>\n";
}

// "21,768 minutes in all; the busiest, 2026-11-28, 874", each row named by
// `name`.
std::string busiestText(const std::vector<PeriodFigures>& rows,
                        std::string (*name)(const PeriodFigures&)) {
  std::int64_t all = 0;
  // Points into rows. A row must have more minutes than the one held to replace it, so of equals
  // the earliest wins, as in svgBarChart, and the bar marked there is the one named here. Rows of
  // 5, 9 and 9 minutes give 23 in all and name the second. When no row has minutes it stays null,
  // and the text ends after the sum.
  const PeriodFigures* busiest = nullptr;
  for (const PeriodFigures& row : rows) {
    all += minutesOf(row.totals);
    if (minutesOf(row.totals) > 0 &&
        (busiest == nullptr || minutesOf(row.totals) > minutesOf(busiest->totals)))
      busiest = &row;
  }
  std::string text = number(all) + " minutes in all";
  if (busiest != nullptr)
    text += "; the busiest, " + name(*busiest) + ", " + number(minutesOf(busiest->totals));
  return text;
}

std::string rowLabel(const PeriodFigures& row) { return row.label; }
std::string rowMonth(const PeriodFigures& row) { return monthText(row.span.first); }

std::string daysChart(const Series& series, DaySpan span) {
  std::vector<PeriodFigures> rows = dayRows(series, span);
  // With a labelEvery of 2, the first bar, the third and so on have their day under them; the
  // tooltip gives the row's full label for each bar.
  BarChart chart{"Minutes online a day", "minutes", {}, 2};
  // The first row is told by its address below, so `row` must stay a reference into rows; a copy
  // would not match.
  for (const PeriodFigures& row : rows) {
    char day[8];
    CalendarDate date = dateOfDayNumber(row.span.first);
    std::snprintf(day, sizeof day, "%d", date.day);
    // The month under the first bar and under each 1st.
    std::string month = &row == &rows.front() || date.day == 1 ? monthNames[date.month - 1] : "";
    chart.bars.push_back(Bar{day, static_cast<long>(minutesOf(row.totals)), row.label, month});
  }
  return figure("Minutes online a day, the last 30 days: " + busiestText(rows, rowLabel), chart);
}

// The first day of the months chart: twelve months, the last of them the
// one that holds the span's end, none before the span.
int monthsChartBegins(DaySpan span) {
  // The day before a month's first lies in the month before, so each step goes back one month,
  // eleven at most. For a span ending on 19 December that reaches 1 January of that year. If the
  // span begins on 10 March, the loop stops at 1 March, and the max moves the start up to the
  // 10th.
  int first = monthOf(span.last).first;
  for (int i = 0; i < 11 && first > span.first; ++i)
    first = monthOf(first - 1).first;
  return std::max(first, span.first);
}

std::string monthsChart(const Series& series, DaySpan span) {
  std::vector<PeriodFigures> rows;
  // An empty span has no last month to count back from. It leaves rows empty, and the caption then
  // goes without its months and the chart without bars.
  if (!isEmpty(span))
    rows = monthRows(series, DaySpan{monthsChartBegins(span), span.last});
  BarChart chart{"Minutes online a month", "minutes", {}, 1};
  for (const PeriodFigures& row : rows) {
    CalendarDate date = dateOfDayNumber(row.span.first);
    // The year under the first bar and under each January.
    std::string year = &row == &rows.front() || date.month == 1 ? isoYear(row.span.first) : "";
    chart.bars.push_back(Bar{monthNames[date.month - 1], static_cast<long>(minutesOf(row.totals)),
                             monthText(row.span.first), year});
  }
  std::string months = rows.empty() ? ""
                                    : " (" + monthText(rows.front().span.first) + " to " +
                                          monthText(rows.back().span.first) + ")";
  return figure(
      "Minutes online a month, the last 12 months" + months + ": " + busiestText(rows, rowMonth),
      chart);
}

// A bar a year, for a range longer than the months chart shows; nothing
// for a shorter one.
std::string yearsChart(const Series& series, DaySpan span) {
  // When the months chart begins at the span's first day it shows the whole span already. Past
  // this test the span holds days, which rows.front() and rows.back() below rely on.
  if (isEmpty(span) || monthsChartBegins(span) == span.first)
    return "";
  std::vector<PeriodFigures> rows = yearRows(series, span);
  BarChart chart{"Minutes online a year", "minutes", {}, 1};
  for (const PeriodFigures& row : rows)
    chart.bars.push_back(Bar{row.label, static_cast<long>(minutesOf(row.totals)),
                             isoDay(row.span.first) + " to " + isoDay(row.span.last)});
  return figure("Minutes online a year, " + rows.front().label + " to " + rows.back().label + ": " +
                    busiestText(rows, rowLabel),
                chart);
}

std::string hoursChart(const Series& series, DaySpan span) {
  // One sum over the whole span, split by hour: a bar is the hour's minutes on all those days
  // together, not an average.
  Totals totals = sumPeriod(series, "", span).totals;
  BarChart chart{"Minutes online by hour of the day", "minutes", {}, 3};
  // Moves only for more minutes, so the earliest hour wins a tie. If no hour has minutes it stays
  // 0, and the test of its minutes below drops the hour from the caption.
  int busiest = 0;
  for (int h = 0; h < hoursPerDay; ++h) {
    char hour[8];
    std::snprintf(hour, sizeof hour, "%02d", h);
    char tip[24];
    std::snprintf(tip, sizeof tip, "%02d:00 to %02d:59", h, h);
    chart.bars.push_back(Bar{hour, static_cast<long>(totals.minutesByHour[h]), tip});
    if (totals.minutesByHour[h] > totals.minutesByHour[busiest])
      busiest = h;
  }
  // The caption with its hour takes 75 characters and the closing null; snprintf would cut a text
  // too long for the array.
  char caption[96];
  std::snprintf(caption, sizeof caption,
                "Minutes online by hour of the day, the last 30 days: the busiest from %02d:00",
                busiest);
  return figure(totals.minutesByHour[busiest] > 0
                    ? caption
                    : "Minutes online by hour of the day, the last 30 days",
                chart);
}

// A table's head; a heading "Caller" or "Name" heads a column of names,
// which keeps to the left.
std::string tableHead(const std::vector<std::string>& headings) {
  // Leaves the div, the table and its body open for the rows; tableBodyEnd closes them. The
  // headings are not escaped, so they must be plain words from the code.
  std::string html = "<div class=\"scroll\"><table><thead><tr>";
  for (const std::string& heading : headings) {
    bool names = heading == "Caller" || heading == "Name";
    html += (names ? "<th class=\"name\">" : "<th>") + heading + "</th>";
  }
  return html + "</tr></thead><tbody>\n";
}

std::string tableStart(const std::string& title, const std::vector<std::string>& headings) {
  // Opens one div more than tableHead, which holds title and table together as one item of the
  // grid.
  return "<div><h3>" + title + "</h3>\n" + tableHead(headings);
}

const char tableBodyEnd[] = "</tbody></table></div>\n";
// Ends a table begun with tableStart, closing its outer div too; one begun with tableHead alone
// takes tableBodyEnd.
const char tableEnd[] = "</tbody></table></div></div>\n";

// `columns` must be the number of the table's headings, so that the text spans its full width.
std::string noneRow(std::size_t columns, const char* text) {
  return "<tr><td class=\"none\" colspan=\"" + number(static_cast<std::int64_t>(columns)) + "\">" +
         text + "</td></tr>\n";
}

std::string topDaysTable(const Series& series, DaySpan span) {
  std::vector<PeriodFigures> days = topDays(series, span, SortKey::minutes, topDayCount);
  // Days without minutes are dropped after the ranking, so the table may have fewer than ten rows,
  // or just the one that says there is nothing.
  std::erase_if(days, [](const PeriodFigures& day) { return minutesOf(day.totals) <= 0; });
  std::string html = tableStart("Top days", {"Day", "Minutes", "Busy", "Calls"});
  for (const PeriodFigures& day : days)
    html += "<tr><td>" + day.label + "</td><td>" + number(minutesOf(day.totals)) + "</td><td>" +
            busyText(busyShare(series, day)) + "</td><td>" + number(day.totals.calls) +
            "</td></tr>\n";
  if (days.empty())
    html += noneRow(4, "No calls yet");
  return html + tableEnd;
}

std::string topCallersTable(const Report& report, const Series& series, DaySpan span) {
  std::vector<CallerTotal> callers =
      topCallers(series, report.callers, span, SortKey::minutes, topCallerCount);
  std::vector<std::string> headings{"Caller"};
  // The headings follow callerFields, and the figures of a row must come in the same order.
  // Raising the first letter needs a name that begins with a small ASCII letter.
  for (const CallerField& field : callerFields) {
    std::string name = field.name;
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    headings.push_back(name);
  }
  // This table stands in the section by itself, not in a grid, so it has no outer div and ends
  // with tableBodyEnd.
  std::string html = "<h3>Top callers, the last 30 days</h3>\n" + tableHead(headings);
  for (const CallerTotal& caller : callers) {
    html += "<tr><td class=\"name\">" + callerName(report, caller.caller) + "</td>";
    for (std::int64_t value : caller.figures)
      html += "<td>" + number(value) + "</td>";
    html += "</tr>\n";
  }
  if (callers.empty())
    html += noneRow(headings.size(), "No calls");
  return html + tableBodyEnd;
}

std::string newUsersTable(const Series& series, DaySpan span) {
  std::vector<DatedNewUser> users = newUsersOf(series, span);
  std::reverse(users.begin(), users.end());  // the newest first
  std::vector<std::string> headings{"Day", "Name"};
  // Goes between "Day" and "Name". The rows below make the same test, which keeps cells and
  // headings in step.
  if (series.wholeBbs)
    headings.insert(headings.begin() + 1, "Node");
  std::string html = tableStart("New users, the last 30 days", headings);
  // With 13 users, ten rows go into the open table; at i = 10 it is closed, and a second one with
  // the same headings begins inside a details element under "3 more".
  for (std::size_t i = 0; i < users.size(); ++i) {
    // The newest few on view, the others a click away (no script needed).
    if (i == newUsersShown)
      html += std::string(tableBodyEnd) + "<details><summary>" + number(users.size() - i) +
              " more</summary>\n" + tableHead(headings);
    const DatedNewUser& user = users[i];
    html += "<tr><td>" + isoDay(user.day) + "</td>";
    if (series.wholeBbs)
      html += "<td>" + std::to_string(user.user.node) + "</td>";
    html += "<td class=\"name\">" + htmlEscaped(shownName(user.user.name, TextForm::utf8)) +
            "</td></tr>\n";
  }
  if (users.empty())
    html += noneRow(headings.size(), "None");
  // Must agree with the test in the loop: with exactly ten users i does not reach 10, no details
  // element is open, and tableEnd is enough. With more, it has to be closed before the outer div.
  if (users.size() > newUsersShown)
    return html + tableBodyEnd + "</details></div>\n";
  return html + tableEnd;
}

std::string dailyScreen(const WebPageInput& input, const Series& series, const std::string& id) {
  std::string html = "<h3 id=\"" + id +
                     "-screen\">The daily screen, as callers see it</h3>\n<div class=\"screen\">";
  // The first screen of this node decides. One that could not be read ends the search and leads to
  // the same text as a node without a screen.
  for (const NodeScreen& screen : input.screens) {
    if (screen.node != series.node)
      continue;
    if (screen.read)
      return html + screen.html + "</div>\n";
    break;
  }
  return html + "<p class=\"none\">The node's daily screen is not there.</p></div>\n";
}

}  // namespace

std::string webSeriesSection(const WebPageInput& input, const Series& series,
                             const std::string& id) {
  const Report& report = input.report;
  DaySpan span = webPageSpan(report);
  // Both spans end on the same day. The recent one feeds the days and hours charts, the top
  // callers and the new users; the months, the years and the top days take the full span.
  DaySpan recent = lastDays(span, recentDays);
  std::string html =
      "<section class=\"series\" id=\"" + id + "\">\n<h2>" + webSeriesTitle(series) + "</h2>\n";
  if (series.wholeBbs)
    html += "<p class=\"lead\">Nodes " + nodeList(series.nodes) + ", summed</p>\n";
  html += yesterdayFigures(input, series) + paceFigures(input, series);
  html += "<div class=\"grid\">\n" + daysChart(series, recent) + monthsChart(series, span) +
          yearsChart(series, span) + hoursChart(series, recent) + "</div>\n";
  html += topCallersTable(report, series, recent);
  html += "<div class=\"grid\">\n" + topDaysTable(series, span) + newUsersTable(series, recent) +
          "</div>\n";
  // A screen belongs to one node, so the section of the whole BBS has none.
  if (!series.wholeBbs)
    html += dailyScreen(input, series, id);
  return html + "</section>\n";
}
