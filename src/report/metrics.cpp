/*
 * Writes a report's figures in the Prometheus text format, labelled by node: yesterday's as
 * gauges, the sums over the days of the series as counters, then the times of the logs and of the
 * report. metricsText first gathers two lists of Totals in the nodes' order, then walks
 * metricFigures once for each group, so both hold the same figures. The family call has to come
 * before the samples of its metric.
 */
#include "report/metrics.h"

#include "log/day_statistics.h"

namespace {

// A figure of a day or of many, in the unit its metric gives it.
struct MetricFigure {
  const char* name;  // the part of the metric's name after kelbro_ (and yesterday_)
  const char* what;  // for the HELP line
  // Reads the figure from any Totals, so one table row serves for yesterday and for the whole log.
  std::int64_t (*value)(const Totals& totals);
};

std::int64_t callsOf(const Totals& t) { return t.calls; }
std::int64_t loginsOf(const Totals& t) { return totalOf(t, &DayStatistics::logins); }
// Prometheus counts time in seconds; the log gives whole minutes.
std::int64_t onlineSecondsOf(const Totals& t) {
  // 95 minutes online give 5700.
  return 60 * totalOf(t, &DayStatistics::onlineMinutes);
}
std::int64_t downloadsOf(const Totals& t) { return totalOf(t, &DayStatistics::downloads); }
std::int64_t uploadsOf(const Totals& t) { return totalOf(t, &DayStatistics::uploads); }
std::int64_t messagesOf(const Totals& t) { return totalOf(t, &DayStatistics::messagesEntered); }
std::int64_t newUsersOf(const Totals& t) { return totalOf(t, &DayStatistics::newUsers); }

constexpr MetricFigure metricFigures[] = {
    {"calls", "Calls", callsOf},
    {"logins", "Logins (as the daily screen counts them)", loginsOf},
    {"online_seconds", "Time callers were online (in the log's whole minutes)", onlineSecondsOf},
    {"downloads", "Files downloaded", downloadsOf},
    {"uploads", "Files uploaded", uploadsOf},
    {"messages", "Messages entered", messagesOf},
    {"new_users", "New users", newUsersOf},
};

void family(std::string& text, const std::string& name, const std::string& help, const char* type) {
  text += "# HELP " + name + " " + help + "\n";
  text += "# TYPE " + name + " " + type + "\n";
}

std::string nodeLabel(const NodeSource& node) {
  return "node=" + metricsLabelValue(std::to_string(node.config.nodeNumber));
}

// Without labels the braces are left out too: node 1 with 42 calls gives
// kelbro_calls_total{node="1"} 42, the report's own time just the name and the number.
void sample(std::string& text, const std::string& name, const std::string& labels,
            long long value) {
  text += name + (labels.empty() ? "" : "{" + labels + "}") + " " + std::to_string(value) + "\n";
}

// A day without an entry gives empty Totals, so a quiet yesterday still has its samples.
Totals yesterdayOf(const Series& series, int today) {
  for (const SeriesDay& day : series.days) {
    if (day.day == today - 1)
      return day.totals;
  }
  return Totals{};
}

Totals wholeLogOf(const Series& series) {
  Totals totals;
  for (const SeriesDay& day : series.days)
    addTotals(totals, day.totals);
  return totals;
}

}  // namespace

std::string metricsLabelValue(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    // A backslash or quote gets a backslash before it, as a bare quote would end the value early.
    if (c == '\\' || c == '"')
      quoted += '\\';
    // A raw line end would cut the sample in two, so it is written as a backslash and the letter
    // n.
    if (c == '\n')
      quoted += "\\n";
    else
      quoted += c;
  }
  return quoted + "\"";
}

std::string metricsText(const Report& report, long long now) {
  // The series of the nodes come first, in the nodes' order.
  std::vector<Totals> yesterday;
  std::vector<Totals> wholeLog;
  // Index i means the same node in report.nodes, report.series and both lists, so there must be at
  // least as many series as nodes. Further series are not read.
  for (std::size_t i = 0; i < report.nodes.size(); ++i) {
    yesterday.push_back(yesterdayOf(report.series[i], report.today));
    wholeLog.push_back(wholeLogOf(report.series[i]));
  }
  std::string text;
  // Figures outside, nodes inside: the format wants all samples of one metric together below its
  // HELP and TYPE lines.
  for (const MetricFigure& figure : metricFigures) {
    std::string name = std::string("kelbro_yesterday_") + figure.name;
    family(text, name, std::string(figure.what) + ", yesterday.", "gauge");
    for (std::size_t i = 0; i < report.nodes.size(); ++i)
      sample(text, name, nodeLabel(report.nodes[i]), figure.value(yesterday[i]));
  }
  for (const MetricFigure& figure : metricFigures) {
    std::string name = std::string("kelbro_") + figure.name + "_total";
    family(text, name, std::string(figure.what) + ", on every day the log holds.", "counter");
    for (std::size_t i = 0; i < report.nodes.size(); ++i)
      sample(text, name, nodeLabel(report.nodes[i]), figure.value(wholeLog[i]));
  }
  const char* logTime = "kelbro_log_last_write_timestamp_seconds";
  family(text, logTime, "When the node's log was last written, in seconds since 1970.", "gauge");
  for (const NodeSource& node : report.nodes)
    sample(text, logTime, nodeLabel(node) + ",log=" + metricsLabelValue(node.logPath),
           node.logModified);
  const char* reportTime = "kelbro_report_timestamp_seconds";
  family(text, reportTime, "When kelbro-report wrote this file, in seconds since 1970.", "gauge");
  sample(text, reportTime, "", now);
  return text;
}
