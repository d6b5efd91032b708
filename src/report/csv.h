// CSV as RFC 4180 has it: fields separated by commas, records ended by CR
// LF, a field quoted when it holds a comma, a quote, a CR or an LF, and a
// quote inside a quoted field doubled.  A spreadsheet opening the file
// takes a field that begins with "=", "+", "-", "@", a tab or a CR for a
// formula, and a caller chooses a name: such a field begins with an
// apostrophe, which spreadsheets take as "this is text" and hide, unless it
// is a number ("-15"), which stays a number.
#pragma once

#include <string>
#include <vector>

void appendCsvField(std::string& out, const std::string& field);
void appendCsvRecord(std::string& out, const std::vector<std::string>& fields);
