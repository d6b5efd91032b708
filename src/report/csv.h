// CSV as RFC 4180 has it: fields separated by commas, records ended by CR
// LF, a field quoted when it holds a comma, a quote, a CR or an LF, and a
// quote inside a quoted field doubled.
#pragma once

#include <string>
#include <vector>

void appendCsvField(std::string& out, const std::string& field);
void appendCsvRecord(std::string& out, const std::vector<std::string>& fields);
