// Usage by hour: the minutes online in each hour of the day, yesterday and
// over the last 30 days, a bar an hour, the busiest marked.
#include <cstdio>

#include "report/bulletin_text.h"
#include "report/bulletins.h"

namespace {

constexpr int chartLines = 5;
constexpr int barWidth = 2;
constexpr int barGap = 1;

// A negative hour is busiestHour's answer for totals without minutes online. The remainder lets
// the last hour end at midnight: 23 gives "23:00 to 00:00", not "24:00".
std::string hourText(int hour) {
  if (hour < 0)
    return "none";
  char text[24];
  std::snprintf(text, sizeof text, "%02d:00 to %02d:00", hour, (hour + 1) % hoursPerDay);
  return text;
}

void writeHourChart(ScreenFile& screen, const std::string& title, const Totals& totals) {
  writeBulletinTitle(screen, title);
  // The bars are added below in hour order from 0, so the hour busiestHour returns is also the
  // index of the bar to mark; -1 marks none.
  BlockChart chart{{}, chartLines, barWidth, barGap, busiestHour(totals)};
  for (std::int64_t minutes : totals.minutesByHour)
    chart.values.push_back(minutes);
  writeBulletinChart(screen, chart);
  std::string labels(bulletinChartMargin, ' ');
  for (int h = 0; h < hoursPerDay; ++h) {
    char hour[8];
    // Two digits and a blank take three columns, the same as barWidth plus barGap, so each hour
    // stands under its own bar. The widths and this format have to change together. The last label
    // has no blank after it.
    std::snprintf(hour, sizeof hour, h + 1 < hoursPerDay ? "%02d " : "%02d", h);
    labels += hour;
  }
  screenPrintf(screen, "%s%s\n", screenCyan, labels.c_str());
}

std::string spanText(DaySpan span) {
  return span.first == span.last ? shortDate(span.first)
                                 : shortDate(span.first) + " to " + shortDate(span.last);
}

}  // namespace

void writeHoursBulletin(ScreenFile& screen, const BulletinInput& input) {
  DaySpan yesterday{input.yesterday, input.yesterday};
  DaySpan month = lastDaysOf(input, 30);
  // The range may end before yesterday, and input.span with it; the overlap keeps days outside the
  // range from being counted.
  Totals day = sumPeriod(input.series, "", overlap(yesterday, input.span)).totals;
  Totals days = sumPeriod(input.series, "", month).totals;
  writeHourChart(screen, "Minutes online by hour, yesterday (" + shortDate(input.yesterday) + ")",
                 day);
  // The blank line between the charts makes room for the foot.
  if (bulletinFootLines(input) == 0)
    screenPrintf(screen, "\n");
  std::string last = isEmpty(month) ? "no days yet" : spanText(month);
  writeHourChart(screen, "Minutes online by hour, the last 30 days (" + last + ")", days);
  screenPrintf(screen, "%s Busiest hour yesterday: %s; over the 30 days: %s\n", screenBoldCyan,
               hourText(busiestHour(day)).c_str(), hourText(busiestHour(days)).c_str());
}
