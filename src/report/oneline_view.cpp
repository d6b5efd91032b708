#include "report/oneline_view.h"

#include <algorithm>

#include "report/exclusion.h"
#include "report/month_pace.h"
#include "report/period_change.h"
#include "report/report_text.h"

namespace {

constexpr int onelineShapeVersion = 1;

}  // namespace

std::string onelineReport(const Report& report) {
  const Series& series = report.series.back();
  std::string nodes;
  // Appended piece by piece: GCC 12 warns of an overlap that cannot happen
  // in a text put before a temporary string (-Wrestrict) in cross builds.
  for (std::size_t i = 0; i < series.nodes.size(); ++i) {
    if (i > 0)
      nodes += ',';
    nodes += std::to_string(series.nodes[i]);
  }
  std::string line = std::to_string(onelineShapeVersion) + ";" + nodes + ";" +
                     isoDay(report.today) + ";" + isoDay(report.range.first) + ";" +
                     isoDay(report.range.last);
  std::vector<PeriodFigures> periods = summarize(series, report.range, report.today).periods;
  // Last year came later than the others: it goes at the end, so that the
  // fields before it stay where scripts take them from.
  std::stable_partition(periods.begin(), periods.end(),
                        [](const PeriodFigures& period) { return period.label != "lastYear"; });
  for (const PeriodFigures& period : periods) {
    for (int c = 0; c < periodColumnCount; ++c) {
      std::optional<std::int64_t> value = periodColumns[c].value(series, period);
      line += ';';
      line += value ? std::to_string(*value) : "";  // no busy share without a complete day
    }
  }
  // The changes and the month's estimate came later still: after them.
  auto field = [](std::optional<std::int64_t> value) {
    return ";" + (value ? std::to_string(*value) : std::string());
  };
  for (const PeriodFigures& period : periods)
    line += field(changeOnPeriodBefore(
        series, report.range, periodKindOf(View::summary, period.label), period.span.first));
  MonthPace pace = monthPace(series, report.range, report.today);
  bool paced = pace.completeDays > 0;
  line += field(paced ? std::optional<std::int64_t>(pace.minutes) : std::nullopt);
  line += field(paced ? std::optional<std::int64_t>(pace.calls) : std::nullopt);
  line += field(pace.changePercent);
  // Last, when any is, the callers left out, which no figure counts.
  if (!report.leftOut.empty())
    line += ";" + leftOutList(report, [](const std::string& name) {
              return shownText(name, TextForm::utf8);
            });
  return line + "\n";
}
