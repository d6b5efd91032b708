#include "report/oneline_view.h"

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
  for (const PeriodFigures& period : summarize(series, report.range, report.today).periods) {
    for (int c = 0; c < periodColumnCount; ++c) {
      line += ';';
      line += std::to_string(periodColumns[c].value(series, period));
    }
  }
  return line + "\n";
}
