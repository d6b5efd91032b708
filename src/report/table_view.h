// The report as tables for a terminal or a pager: aligned columns, four-digit
// years, bars.
#pragma once

#include <string>

#include "report/bars.h"
#include "report/report_model.h"
#include "report/report_text.h"
#include "report/text_table.h"

struct TableOutput {
  TableStyle style;
  BarStyle bars;
  TextForm text;
};

std::string tableReport(const Report& report, const TableOutput& output);
