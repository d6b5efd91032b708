/*
 * Checks nodes against the sysop's limits and words the outcome as text or JSON. findAlerts pairs
 * a node with the series at the same index and runs a fixed table of rules over it; a rule fills
 * in an Alert and returns whether it fired, and one that did not is dropped. The resulting list
 * feeds both alertLines and alertJson, which check nothing themselves. The time comes in as a
 * parameter and today's day from the report, so the rules read no clock.
 */
#include "report/alerts.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <optional>

#include "report/aggregate.h"

namespace {

using Json = nlohmann::ordered_json;

// What one node's check looks at.
struct NodeCheck {
  const Series& series;
  const NodeSource& source;
  const AlertLimits& limits;
  int today;
  long long now;
};

// A log's time as the sysop's clock shows it: "2026-12-30 07:12".
std::string localTime(long long seconds) {
  std::time_t at = static_cast<std::time_t>(seconds);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &at);
#else
  localtime_r(&at, &local);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// The last day up to today with a call, or -1.
int lastCallDay(const Series& series, int today) {
  // Searching from the back finds the latest day only while series.days is in ascending order.
  for (auto day = series.days.rbegin(); day != series.days.rend(); ++day) {
    if (day->day <= today && day->totals.calls > 0)
      return day->day;
  }
  return -1;
}

// The complete days since the last call (today is still going on).
bool noCall(const NodeCheck& check, Alert& alert) {
  int last = lastCallDay(check.series, check.today);
  alert.limit = check.limits.days;
  if (last < 0) {
    alert.value = -1;
    alert.message = "no call in its log";
    return true;
  }
  // With today 100 and the last call on day 97, days 98 and 99 had none: 100 - 1 - 97 = 2, which
  // reaches a limit of 2. A call today gives -1.
  alert.value = check.today - 1 - last;
  if (alert.value < alert.limit)
    return false;
  alert.since = isoDay(last);
  alert.message = "no call for " + std::to_string(alert.value) + " day" +
                  (alert.value == 1 ? "" : "s") + " (last call " + alert.since + ")";
  return true;
}

bool logNotWritten(const NodeCheck& check, Alert& alert) {
  // Whole hours, the rest cut off: a log 129,599 seconds old counts as 35 hours and stays quiet at
  // a limit of 36, and one second more fires.
  alert.value = (check.now - check.source.logModified) / 3600;
  alert.limit = check.limits.hours;
  if (alert.value < alert.limit)
    return false;
  alert.since = localTime(check.source.logModified);
  alert.message = "log not written for " + std::to_string(alert.value) + " hours (" +
                  check.source.logPath + ", last written " + alert.since + ")";
  return true;
}

// The share of the open hours over the last 7 complete days: a node that
// is this busy turns callers away.
bool busy(const NodeCheck& check, Alert& alert) {
  PeriodFigures week = sumPeriod(check.series, "", DaySpan{check.today - 7, check.today - 1});
  std::optional<std::int64_t> share = busyShare(check.series, week);
  alert.limit = check.limits.busyPercent;
  // Unlike the other two rules, this one fires above its limit, not at it: 90 at a limit of 90 is
  // quiet, and so is a missing share.
  if (!share || *share <= alert.limit)
    return false;
  alert.value = *share;
  alert.message = "busy " + std::to_string(alert.value) + " % over the last 7 days, above " +
                  std::to_string(alert.limit) + " %: time for another node";
  return true;
}

struct AlertRule {
  const char* name;
  bool (*fires)(const NodeCheck& check, Alert& alert);
};

constexpr AlertRule alertRules[] = {
    {"no-call", noCall},
    {"log-not-written", logNotWritten},
    {"busy", busy},
};

}  // namespace

std::vector<Alert> findAlerts(const Report& report, long long now) {
  std::vector<Alert> alerts;
  // The series of the nodes come first, in the nodes' order.
  for (std::size_t i = 0; i < report.nodes.size(); ++i) {
    NodeCheck check{report.series[i], report.nodes[i], report.options.monitor.alert, report.today,
                    now};
    for (const AlertRule& rule : alertRules) {
      // Started afresh for each rule, since a rule that does not fire may already have written a
      // value or limit into it.
      Alert alert{report.nodes[i].config.nodeNumber, rule.name, 0, 0, "", ""};
      if (rule.fires(check, alert))
        alerts.push_back(alert);
    }
  }
  return alerts;
}

std::string alertLines(const std::vector<Alert>& alerts) {
  std::string lines;
  for (const Alert& alert : alerts)
    lines += "node " + std::to_string(alert.node) + ": " + alert.message + "\n";
  return lines;
}

std::string alertJson(const Report& report, const std::vector<Alert>& alerts) {
  const AlertLimits& limits = report.options.monitor.alert;
  Json document = Json::object();
  document["date"] = isoDay(report.today);
  Json nodes = Json::array();
  for (const NodeSource& node : report.nodes)
    nodes.push_back(node.config.nodeNumber);
  document["nodes"] = nodes;
  document["limits"] = {
      {"days", limits.days}, {"hours", limits.hours}, {"busyPercent", limits.busyPercent}};
  Json list = Json::array();
  for (const Alert& alert : alerts) {
    // A negative value, which noCall sets for a log without calls, and an empty since, as busy
    // leaves it, become null, so that a reader does not take them for a figure or a date.
    Json entry = {{"node", alert.node},
                  {"rule", alert.rule},
                  {"value", alert.value < 0 ? Json(nullptr) : Json(alert.value)},
                  {"limit", alert.limit},
                  {"since", alert.since.empty() ? Json(nullptr) : Json(alert.since)},
                  {"message", alert.message}};
    list.push_back(entry);
  }
  document["alerts"] = list;
  return document.dump(2) + "\n";
}
