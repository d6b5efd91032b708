#include "report/csv.h"

#include <string_view>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A minus sign or none, digits, and a fraction or none: what the figures
// look like, and what a spreadsheet reads as a number and nothing else.
bool isNumber(std::string_view field) {
  std::size_t i = !field.empty() && field[0] == '-' ? 1 : 0;
  std::size_t digits = i;
  while (i < field.size() && isDigit(field[i]))
    ++i;
  if (i == digits)
    return false;
  if (i < field.size() && field[i] == '.') {
    std::size_t fraction = ++i;
    while (i < field.size() && isDigit(field[i]))
      ++i;
    if (i == fraction)
      return false;
  }
  return i == field.size();
}

bool beginsAFormula(std::string_view field) {
  constexpr std::string_view formulaStarts = "=+-@\t\r";
  return !field.empty() && formulaStarts.find(field[0]) != std::string_view::npos &&
         !isNumber(field);
}

}  // namespace

void appendCsvField(std::string& out, const std::string& field) {
  std::string text = beginsAFormula(field) ? "'" + field : field;
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"')
      out += '"';
    out += c;
  }
  out += '"';
}

void appendCsvRecord(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0)
      out += ',';
    appendCsvField(out, fields[i]);
  }
  out += "\r\n";
}
