#include "report/svg_bars.h"

#include <algorithm>
#include <cstdio>

#include "report/html_text.h"
#include "report/number_text.h"

namespace {

constexpr int chartHeight = 120;
constexpr int labelHeight = 16;
// The bars share this width, a fifth of each one's room left as the gap.
constexpr int chartWidth = 360;
constexpr int narrowestSlot = 3;
// What a group's name ("2026", "Dec") takes at the label's size.
constexpr int groupRoom = 28;

std::string number(long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", value);
  return text;
}

}  // namespace

std::string svgBarChart(const BarChart& chart) {
  long highest = 0;
  std::size_t busiest = 0;
  for (std::size_t i = 0; i < chart.bars.size(); ++i) {
    if (chart.bars[i].value > highest) {
      highest = chart.bars[i].value;
      busiest = i;
    }
  }
  int count = static_cast<int>(chart.bars.size());
  int slot = count == 0 ? chartWidth : std::max(chartWidth / count, narrowestSlot);
  int barGap = std::max(slot / 5, 1);
  int barWidth = slot - barGap;
  int width = count * slot + barGap;
  int height = chartHeight + 2 * labelHeight;
  std::string svg = "<svg class=\"chart\" viewBox=\"0 0 " + number(std::max(width, 1)) + " " +
                    number(height) + "\" role=\"img\" aria-label=\"" + htmlEscaped(chart.title) +
                    "\"><title>" + htmlEscaped(chart.title) + "</title>";
  int every = std::max(chart.labelEvery, 1);
  for (std::size_t i = 0; i < chart.bars.size(); ++i) {
    const Bar& bar = chart.bars[i];
    long value = std::max(bar.value, 0L);
    int barHeight = highest > 0 ? static_cast<int>(value * (chartHeight - 2) / highest) : 0;
    if (value > 0 && barHeight == 0)
      barHeight = 1;  // a bar that has something shows it
    int x = barGap + static_cast<int>(i) * slot;
    bool top = highest > 0 && i == busiest;
    svg += "<rect x=\"" + number(x) + "\" y=\"" + number(chartHeight - barHeight) + "\" width=\"" +
           number(barWidth) + "\" height=\"" + number(barHeight) + "\" class=\"" +
           (top ? "bar top" : "bar") + "\"><title>" +
           htmlEscaped(bar.tip.empty() ? bar.label : bar.tip) + ": " + groupedNumber(bar.value) +
           " " + htmlEscaped(chart.unit) + "</title></rect>";
    if (i % static_cast<std::size_t>(every) == 0)
      svg += "<text x=\"" + number(x + barWidth / 2) + "\" y=\"" +
             number(chartHeight + labelHeight - 3) + "\" class=\"label\">" +
             htmlEscaped(bar.label) + "</text>";
    // From the bar's left edge on, so that a group's name reads from where
    // the group begins.
    if (!bar.group.empty())
      svg += "<text x=\"" + number(std::min(x, width - groupRoom)) + "\" y=\"" +
             number(height - 3) + "\" class=\"group\">" + htmlEscaped(bar.group) + "</text>";
  }
  svg += "</svg>";
  return svg;
}
