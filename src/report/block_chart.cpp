#include "report/block_chart.h"

#include <algorithm>

namespace {

constexpr char fullBlock = '\xDB';
constexpr char lowerHalfBlock = '\xDC';
// The chart is drawn in bright cyan; only the marked bar changes colour.
constexpr const char* barColour = "\033[36m";
constexpr const char* markColour = "\033[37m";

}  // namespace

int blockSteps(std::int64_t value, std::int64_t highest, int lines) {
  if (value <= 0 || highest <= 0)
    return 0;
  std::int64_t steps = std::int64_t{lines} * 2;
  // Rounded to the nearest step, and never to none for a value that has
  // something.
  std::int64_t filled = (std::min(value, highest) * steps * 2 + highest) / (highest * 2);
  return static_cast<int>(std::max<std::int64_t>(filled, 1));
}

std::vector<std::string> blockChartLines(const BlockChart& chart) {
  std::int64_t highest = 0;
  for (std::int64_t value : chart.values)
    highest = std::max(highest, value);
  std::vector<int> steps;
  for (std::int64_t value : chart.values)
    steps.push_back(blockSteps(value, highest, chart.lines));
  std::vector<std::string> lines;
  for (int line = 0; line < chart.lines; ++line) {
    // The steps this line shows are its lower half and its upper half.
    int fullFrom = (chart.lines - line) * 2;
    std::string text;
    std::string blanks;
    bool marking = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      char block = steps[i] >= fullFrom ? fullBlock : steps[i] == fullFrom - 1 ? lowerHalfBlock : 0;
      if (block == 0) {
        blanks.append(static_cast<std::size_t>(chart.barWidth + chart.gap), ' ');
        continue;
      }
      bool marked = static_cast<int>(i) == chart.marked;
      text += blanks;
      blanks.clear();
      if (marked != marking) {
        text += marked ? markColour : barColour;
        marking = marked;
      }
      text.append(static_cast<std::size_t>(chart.barWidth), block);
      blanks.append(static_cast<std::size_t>(chart.gap), ' ');
    }
    if (marking)
      text += barColour;
    lines.push_back(text);
  }
  return lines;
}
