// Bar charts for the bulletins, drawn with code page 437's block characters
// as BBS screens draw them: a column of blocks for each value, each line of
// the chart two steps high (a full block, or the lower half block on top).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BlockChart {
  std::vector<std::int64_t> values;
  int lines;     // the chart's height
  int barWidth;  // columns of each bar
  int gap;       // blank columns after each bar
  int marked;    // the bar drawn in the marking colour, or -1
};

// The chart's lines, the top one first, without line ends, to be written in
// bright cyan as the daily screen's figures are: only the marked bar
// switches to white and back.  The highest value reaches the top, and any
// value above 0 shows at least a half block; no line ends in a blank.
std::vector<std::string> blockChartLines(const BlockChart& chart);

// How many half-line steps of `lines` lines `value` fills against `highest`.
int blockSteps(std::int64_t value, std::int64_t highest, int lines);
