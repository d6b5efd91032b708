// Bar charts as inline SVG, for a web page that needs no script and no
// external file: one bar a value, the busiest marked.
#pragma once

#include <string>
#include <vector>

struct Bar {
  std::string label;  // under the bar, and in its tooltip; plain text
  long value;
  std::string tip = "";  // in the tooltip instead of the label, when given ("2026-12-19" for "19")
  // On a second line under the label, whatever labelEvery says: what the
  // labels from here on belong to ("2026" under a January, "Dec" under a 1st).
  std::string group = "";
};

struct BarChart {
  std::string title;  // for screen readers and the tooltip of the whole
  std::string unit;   // "minutes", "calls"
  std::vector<Bar> bars;
  int labelEvery = 1;  // label every n-th bar, so that dense charts stay readable
};

// An <svg> element that scales to the width of its container, the same
// shape for any number of bars, so that charts side by side line up (each
// has room for the second line, used or not).  Bars are
// drawn in the current text colour (so a dark theme needs nothing more), the
// highest in the accent colour; each has a <title> with its label and value.
std::string svgBarChart(const BarChart& chart);
