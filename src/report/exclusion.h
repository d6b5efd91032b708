// The callers a report leaves out, matched as a sysop types their names:
// in either case, in UTF-8 or in the code page 437 bytes the log writes.
#pragma once

#include <string>
#include <vector>

#include "report/report_model.h"

// The names to look for in the logs: each as named and, for one typed in
// UTF-8, in code page 437 too (the scan matches either case of each).
std::vector<std::string> namesInLogs(const std::vector<std::string>& names);

// The names of report.leftOut as the log writes them, for the views that
// show names from the log: one typed in UTF-8 in code page 437.
std::vector<std::string> leftOutAsLogged(const Report& report);

// The names left out, joined by ", ", each made by `shown` from the log's
// bytes of the name.
std::string leftOutList(const Report& report, std::string (*shown)(const std::string& bytes));

// The names of report.leftOut, in order, that match no caller who logged
// in on a day of the report's range on any of its nodes.
std::vector<std::string> unmatchedLeftOut(const Report& report);
