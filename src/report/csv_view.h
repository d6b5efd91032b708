// The report as CSV for spreadsheets: a header row, then a row for each
// day (or month, year, summary period), caller, hour or new user of the
// one view asked for, for each node and the whole BBS.
#pragma once

#include <string>

#include "report/report_model.h"

std::string csvReport(const Report& report);
