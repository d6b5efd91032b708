// The web page: one static HTML file that a web server serves as it is,
// with its style and its charts inside (inline CSS, inline SVG), no script
// and nothing fetched from elsewhere.  For the whole BBS and each node:
// yesterday's figures, the last 30 days and 12 months, the hours of the
// day, the top days, the top callers and the new users, and each node's
// daily screen as a caller sees it.  Text from the logs is escaped
// everywhere.
#pragma once

#include <string>
#include <vector>

#include "report/report_model.h"

// A node's daily screen for the page: the converter's HTML, or nothing
// when the file could not be read.
struct NodeScreen {
  int node;
  bool read;
  std::string html;
};

struct WebPageInput {
  const Report& report;
  std::string generatedAt;  // "2026-12-20 00:15", for the footer
  std::vector<NodeScreen> screens;
};

std::string webPage(const WebPageInput& input);

// One series' section, with the anchor `id` (web_series.cpp).
std::string webSeriesSection(const WebPageInput& input, const Series& series,
                             const std::string& id);

// The days the page covers: the report's range, ended at yesterday, whose
// figures are whole.
DaySpan webPageSpan(const Report& report);

// "node-1", or "bbs" for the whole BBS.
std::string webSeriesId(const Series& series);

// "Node 1", or "The whole BBS".
std::string webSeriesTitle(const Series& series);

// "1", "1 and 2", "1, 2 and 3".
std::string nodeList(const std::vector<int>& nodes);
