// kelbro-report --alert: each node checked against the sysop's limits, as
// a monitoring job runs it from cron or a systemd timer and mails what it
// prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/report_model.h"

// An alert fired: the exit code that says so, besides the lines.  The
// report's failures keep theirs (1, 2, 5, 7).
constexpr int alertExitCode = 3;

struct Alert {
  int node;
  const char* rule;  // "no-call", "log-not-written" or "busy"
  // Days without a call (-1: no call in the whole log), hours since the
  // log was written, or the busy percent.
  std::int64_t value;
  std::int64_t limit;   // the limit the value reached or passed
  std::string message;  // "no call for 3 days (last call 2026-12-27)"
  std::string since;    // the last call's date or the log's last write; "" when none
};

// The alerts of every node of the report, in the order of the nodes and of
// the rules, taking `now` (seconds since 1970) for the time of the check.
std::vector<Alert> findAlerts(const Report& report, long long now);

// A line each: "node 2: no call for 3 days (last call 2026-12-27)"; ""
// when none fired.
std::string alertLines(const std::vector<Alert>& alerts);

// One JSON document: the nodes checked, the limits, and the alerts.
std::string alertJson(const Report& report, const std::vector<Alert>& alerts);
