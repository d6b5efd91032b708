/*
 * Lays a table out in two passes: renderTable first measures the headings and the rows with
 * displayWidth, then has line build each output row from those widths. Widths count characters and
 * not bytes, so that columns with UTF-8 text still line up. The bold codes are put round the
 * finished heading, after measuring and padding, so they take no part in any width.
 */
#include "report/text_table.h"

namespace {

const char boldOn[] = "\033[1m";
const char boldOff[] = "\033[0m";

void pad(std::string& out, std::size_t n) { out.append(n, ' '); }

std::string line(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                 const std::vector<bool>& right) {
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0)
      out += "  ";
    std::size_t width = displayWidth(cells[i]);
    // Both sizes are unsigned, so the comparison keeps a cell wider than its column from wrapping
    // to a huge padding.
    std::size_t room = widths[i] > width ? widths[i] - width : 0;
    bool toRight = i < right.size() && right[i];
    if (toRight)
      pad(out, room);
    out += cells[i];
    if (!toRight)
      pad(out, room);
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

}  // namespace

std::size_t displayWidth(const std::string& text) {
  std::size_t width = 0;
  for (unsigned char c : text) {
    // Continuation bytes have the form 10xxxxxx and are skipped: the bytes C3 A9 are one
    // character.
    if ((c & 0xC0) != 0x80)
      ++width;
  }
  return width;
}

std::string renderTable(const TextTable& table, const TableStyle& style) {
  std::vector<std::size_t> widths(table.headings.size(), 0);
  auto measure = [&widths](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
      std::size_t width = displayWidth(cells[i]);
      if (width > widths[i])
        widths[i] = width;
    }
  };
  measure(table.headings);
  for (const auto& row : table.rows)
    measure(row);
  std::string out;
  std::string heading = line(table.headings, widths, table.rightAligned);
  out += style.colour ? boldOn + heading + boldOff : heading;
  out += '\n';
  for (const auto& row : table.rows)
    out += line(row, widths, table.rightAligned) + '\n';
  return out;
}
