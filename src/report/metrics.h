// kelbro-report --metrics: every node's figures in the Prometheus text
// format, for node_exporter's textfile collector to pass on.
#pragma once

#include <string>

#include "report/report_model.h"

// The whole file: for each node (label node="N") yesterday's figures and
// those of every day its log holds, when its log was last written, and
// `now` (seconds since 1970) as the time the report ran.
std::string metricsText(const Report& report, long long now);

// `text` as a label value between double quotes: backslash, double quote
// and line end escaped.
std::string metricsLabelValue(const std::string& text);
