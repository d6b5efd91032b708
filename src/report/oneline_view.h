// The summary on one line for scripts: fields separated by ';', in a fixed
// order that kelbro-report(1) lists.
#pragma once

#include <string>

#include "report/report_model.h"

// For the whole BBS when the report has several nodes, else for its node.
std::string onelineReport(const Report& report);
