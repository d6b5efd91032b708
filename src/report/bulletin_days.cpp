// The last 30 days: a bar a day of the minutes online, the busiest day
// marked, what the days add up to, and the month under way at its pace.
#include "core/calendar.h"
#include "report/bulletin_text.h"
#include "report/bulletins.h"
#include "report/month_pace.h"

namespace {

// The titles below spell out 30 days as text, so they must change together with this number.
constexpr int dayCountShown = 30;
constexpr int chartLines = 10;
// A bar and its gap take 2 columns a day. dayLabels depends on that: each four-character label
// spans two days.
constexpr int barWidth = 1;
constexpr int barGap = 1;

std::int64_t minutesOf(const Totals& totals) {
  return totalOf(totals, &DayStatistics::onlineMinutes);
}

// The day of the month under every second bar, from the first.
std::string dayLabels(DaySpan span) {
  std::string labels(bulletinChartMargin, ' ');
  for (int day = span.first; day <= span.last; day += 2) {
    char text[8];
    // The last label drops its two trailing blanks. Over 30 days the labels stand at offsets 0, 2
    // and so on to 28, and 28 + 2 lies past the last offset, 29.
    std::snprintf(text, sizeof text, day + 2 <= span.last ? "%02d  " : "%02d",
                  dateOfDayNumber(day).day);
    labels += text;
  }
  return labels;
}

// The figures of the pace line: at most 8 columns each, so that the line
// keeps within the screen however large they are.  The calls are left out
// for the same reason: the bulletin is of minutes.
std::string paceNumber(std::int64_t value) { return shortNumber(value, 8); }

void writePaceLine(ScreenFile& screen, const BulletinInput& input) {
  MonthPace pace = monthPace(input.series, input.report.range, input.report.today);
  if (pace.completeDays > 0)
    screenPrintf(screen, "%s %s\n", dottedLabel(paceTitle).c_str(),
                 paceText(pace, paceNumber, false).c_str());
}

}  // namespace

void writeDaysBulletin(ScreenFile& screen, const BulletinInput& input) {
  DaySpan span = lastDaysOf(input, dayCountShown);
  if (isEmpty(span)) {
    writeBulletinTitle(screen, "Minutes online a day, the last 30 days");
    screenPrintf(screen, " No days with calls yet\n");
    return;
  }
  writeBulletinTitle(screen, "Minutes online a day, the last 30 days (" + shortDate(span.first) +
                                 " to " + shortDate(span.last) + ")");
  std::vector<PeriodFigures> days = dayRows(input.series, span);
  // A line of the chart fewer for each line of the foot.
  BlockChart chart{{}, chartLines - bulletinFootLines(input), barWidth, barGap, -1};
  int busiest = -1;
  for (std::size_t i = 0; i < days.size(); ++i) {
    std::int64_t minutes = minutesOf(days[i].totals);
    chart.values.push_back(minutes);
    if (minutes > 0 && (busiest < 0 || minutes > chart.values[static_cast<std::size_t>(busiest)]))
      busiest = static_cast<int>(i);
  }
  chart.marked = busiest;
  writeBulletinChart(screen, chart);
  screenPrintf(screen, "%s%s\n\n%s", screenCyan, dayLabels(span).c_str(), screenBoldCyan);

  PeriodFigures all = sumPeriod(input.series, "", span);
  screenPrintf(screen, "%s %s minutes = %s %% of open hours\n",
               dottedLabel("Users were online").c_str(),
               shortNumber(minutesOf(all.totals), 8).c_str(),
               shortNumber(busyShare(input.series, all).value_or(0), 4).c_str());
  if (busiest >= 0) {
    const PeriodFigures& day = days[static_cast<std::size_t>(busiest)];
    // In the colour of its bar.
    screenPrintf(screen, "%s \033[37m%s\033[36m with %s minutes\n",
                 dottedLabel("Busiest day").c_str(), shortDate(day.span.first).c_str(),
                 shortNumber(minutesOf(day.totals), 6).c_str());
  }
  screenPrintf(screen, "%s %s calls, %s new users\n", dottedLabel("Calls").c_str(),
               shortNumber(all.totals.calls, 8).c_str(),
               shortNumber(totalOf(all.totals, &DayStatistics::newUsers), 6).c_str());
  writePaceLine(screen, input);
}
