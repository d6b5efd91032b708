// A table of text for the terminal: columns as wide as their widest cell,
// numbers to the right, a heading row, and an optional colour for it.
#pragma once

#include <string>
#include <vector>

struct TextTable {
  std::vector<std::string> headings;
  std::vector<bool> rightAligned;  // one per column
  std::vector<std::vector<std::string>> rows;
};

struct TableStyle {
  bool colour;  // the heading row bold, as ANSI SGR
};

// The table's lines, each ended by "\n"; trailing blanks are left off.
std::string renderTable(const TextTable& table, const TableStyle& style);

// The columns a UTF-8 text takes: one a character.
std::size_t displayWidth(const std::string& text);
