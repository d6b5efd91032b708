// The report as CSV for spreadsheets: a header row, then a row for each
// day (or month, year, summary period), caller, hour or new user of the
// one view asked for, for each node and the whole BBS.  The first column
// names the series, the second the row, for its view ("day", "month",
// "year", "period" for the summary, "caller", "hour"); then the columns
// the view's table shows, or those --fields chooses.
#pragma once

#include <string>

#include "report/report_model.h"

struct CsvOutput {
  std::string text;
  std::string error;  // a --fields name that names no column, and the names there are
};

CsvOutput csvReport(const Report& report);
