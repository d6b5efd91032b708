// The report as one JSON document.  Day records carry the daily record's
// own field names (dayFields), then what the report adds; dates are ISO
// strings.  The shape is kelbro-report(1)'s, and stays.
#pragma once

#include <string>

#include "report/report_model.h"

// The version of the document's shape, its first member.
constexpr int jsonShapeVersion = 1;

std::string jsonReport(const Report& report);
