/*
 * Builds the web page as one string. webPage puts the series in order, writes the head with the
 * style inside, then the header, a section for each series and the footer. The ids from
 * webSeriesId tie the header's links to the sections, so both must come from it. webPageSpan gives
 * the days that the header and footer name and that the sections draw on.
 */
#include "report/web_page.h"

#include <algorithm>

#include "core/version.h"
#include "report/exclusion.h"
#include "report/html_text.h"
#include "report/report_text.h"
#include "report/web_style.h"

// Ends the range at yesterday at the latest: with today as day 100, a range of 90 to 100 becomes
// 90 to 99. A range that begins today comes out with its end before its start, which is the empty
// span.
DaySpan webPageSpan(const Report& report) {
  return DaySpan{report.range.first, std::min(report.range.last, report.today - 1)};
}

std::string webSeriesId(const Series& series) {
  return series.wholeBbs ? "bbs" : "node-" + std::to_string(series.node);
}

std::string webSeriesTitle(const Series& series) {
  return series.wholeBbs ? "The whole BBS" : "Node " + std::to_string(series.node);
}

std::string nodeList(const std::vector<int>& nodes) {
  std::string list;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // " and " goes before the last number and ", " before the others: for three nodes, i = 1 gets
    // the comma and i = 2 the "and".
    if (i > 0)
      list += i + 1 == nodes.size() ? " and " : ", ";
    list += std::to_string(nodes[i]);
  }
  return list;
}

namespace {

// The whole BBS first, as the one a visitor looks for, then each node.
std::vector<const Series*> seriesInPageOrder(const Report& report) {
  // These point into report.series, which must not change while the page is built.
  std::vector<const Series*> order;
  for (const Series& series : report.series) {
    if (series.wholeBbs)
      order.insert(order.begin(), &series);
    else
      order.push_back(&series);
  }
  return order;
}

std::vector<int> allNodes(const Report& report) {
  std::vector<int> nodes;
  for (const NodeSource& node : report.nodes)
    nodes.push_back(node.config.nodeNumber);
  return nodes;
}

std::string spanText(DaySpan span) {
  if (isEmpty(span))
    return "no whole day yet";
  return span.first == span.last ? isoDay(span.first)
                                 : isoDay(span.first) + " to " + isoDay(span.last);
}

std::string header(const Report& report, const std::vector<const Series*>& order) {
  std::vector<int> nodes = allNodes(report);
  std::string html = "<header>\n<h1>Caller statistics</h1>\n<p class=\"lead\">";
  html += (nodes.size() == 1 ? "Node " : "Nodes ") + nodeList(nodes) + ", " +
          spanText(webPageSpan(report)) + "</p>\n";
  if (order.size() > 1) {
    html += "<nav>";
    for (const Series* series : order)
      html += "<a href=\"#" + webSeriesId(*series) + "\">" + webSeriesTitle(*series) + "</a>";
    html += "</nav>\n";
  }
  return html + "</header>\n";
}

std::string footer(const WebPageInput& input) {
  const Report& report = input.report;
  // Each name is escaped before the names are joined, so `left` is HTML already and is added below
  // as it is.
  std::string left = leftOutList(
      report, [](const std::string& name) { return htmlEscaped(shownText(name, TextForm::utf8)); });
  std::string html = "<footer>\n<p>Made by KELBRO " KELBRO_VERSION " on <time>" +
                     htmlEscaped(input.generatedAt) + "</time> from the logs, days " +
                     spanText(webPageSpan(report)) + ".";
  if (!left.empty())
    html += " Left out: " + left + ".";
  return html + "</p>\n</footer>\n";
}

}  // namespace

std::string webPage(const WebPageInput& input) {
  const Report& report = input.report;
  std::vector<const Series*> order = seriesInPageOrder(report);
  std::string html =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"color-scheme\" content=\"light dark\">\n"
      "<meta name=\"generator\" content=\"KELBRO " KELBRO_VERSION
      "\">\n"
      "<title>Caller statistics</title>\n"
      "<style>\n" +
      webPageCss() + "</style>\n</head>\n<body>\n" + header(report, order) + "<main>\n";
  for (const Series* series : order)
    html += webSeriesSection(input, *series, webSeriesId(*series));
  html += "</main>\n" + footer(input) + "</body>\n</html>\n";
  return html;
}
