#include "report/ansi_screen.h"

#include <algorithm>
#include <cstdio>

#include "report/code_page_437.h"

namespace {

constexpr CellStyle plainStyle{7, 0, false};

// More than any sequence of a screen sends (SGR takes three or four); a
// terminal keeps a fixed number of them too, and passes over the rest.
constexpr std::size_t maxParameters = 16;

// Larger than any row or column of the grid, so that every move saturates
// at its edge; a number of more digits counts as this one.
constexpr int maxParameter = 9999;

// The terminal's grid: a ring of `ansiScreenRows` rows, so that a line
// feed on the last row scrolls the screen up by one without moving the
// other rows.  Rows 0 to `reached` - 1, counted from `top`, are the
// screen's so far.
struct Terminal {
  std::vector<std::vector<ScreenCell>> grid{static_cast<std::size_t>(ansiScreenRows)};
  int top = 0;
  int reached = 0;
  int row = 0;
  int column = 0;
  CellStyle style = plainStyle;
};

// The cells of the cursor's row, which the screen now reaches.
std::vector<ScreenCell>& cursorRow(Terminal& terminal) {
  terminal.reached = std::max(terminal.reached, terminal.row + 1);
  return terminal.grid[static_cast<std::size_t>((terminal.top + terminal.row) % ansiScreenRows)];
}

// Down one row; on the last row the screen scrolls and its first row goes.
void lineFeed(Terminal& terminal) {
  if (terminal.row < ansiScreenRows - 1) {
    ++terminal.row;
  } else {
    terminal.grid[static_cast<std::size_t>(terminal.top)].clear();
    terminal.top = (terminal.top + 1) % ansiScreenRows;
  }
  cursorRow(terminal);
}

// Fills the row from `from` up to `to` with blanks in the current style, as
// erasing does: the background colour shows there.
void fill(Terminal& terminal, int from, int to) {
  std::vector<ScreenCell>& cells = cursorRow(terminal);
  if (static_cast<int>(cells.size()) < to)
    cells.resize(static_cast<std::size_t>(to), ScreenCell{' ', plainStyle});
  for (int c = from; c < to; ++c)
    cells[static_cast<std::size_t>(c)] = ScreenCell{' ', terminal.style};
}

void putByte(Terminal& terminal, unsigned char byte) {
  if (terminal.column >= ansiScreenWidth) {
    // Text past the last column wraps to the next row, as on a terminal.
    terminal.column = 0;
    lineFeed(terminal);
  }
  std::vector<ScreenCell>& cells = cursorRow(terminal);
  if (static_cast<int>(cells.size()) <= terminal.column)
    cells.resize(static_cast<std::size_t>(terminal.column) + 1, ScreenCell{' ', plainStyle});
  cells[static_cast<std::size_t>(terminal.column)] = ScreenCell{byte, terminal.style};
  ++terminal.column;
}

void eraseScreen(Terminal& terminal) {
  for (int r = 0; r < terminal.reached; ++r)
    terminal.grid[static_cast<std::size_t>((terminal.top + r) % ansiScreenRows)].clear();
  terminal.top = 0;
  terminal.reached = 0;
  terminal.row = 0;
  terminal.column = 0;
}

// Parameters apply from left to right on top of the current style, so 0;1;44 first resets and then
// gives bold on blue. Numbers outside the handled ones change nothing.
void selectGraphics(Terminal& terminal, const std::vector<int>& parameters) {
  if (parameters.empty()) {
    terminal.style = plainStyle;
    return;
  }
  for (int p : parameters) {
    if (p == 0)
      terminal.style = plainStyle;
    else if (p == 1)
      terminal.style.bold = true;
    else if (p == 22)
      terminal.style.bold = false;
    else if (p >= 30 && p <= 37)
      terminal.style.foreground = p - 30;
    else if (p == 39)
      terminal.style.foreground = plainStyle.foreground;
    else if (p >= 40 && p <= 47)
      terminal.style.background = p - 40;
    else if (p == 49)
      terminal.style.background = plainStyle.background;
  }
}

// An absent count and a count of 0 both mean the fallback, so ESC [ C and ESC [ 0 C each move one
// column.
int firstOr(const std::vector<int>& parameters, int fallback) {
  return parameters.empty() || parameters[0] == 0 ? fallback : parameters[0];
}

// A position of the 1-based kind that CUP takes, as a 0-based one on the
// grid: 0 and a missing one are the first, one past the edge is the last.
int position(const std::vector<int>& parameters, std::size_t index, int size) {
  int value = index < parameters.size() && parameters[index] > 0 ? parameters[index] : 1;
  return std::min(value, size) - 1;
}

// Cursor moves stop at the grid's edges, as a terminal's do; only a line
// feed and text past the last column scroll.
void control(Terminal& terminal, char final, const std::vector<int>& parameters) {
  switch (final) {
    case 'm':
      selectGraphics(terminal, parameters);
      return;
    case 'J':
      // Only a whole-screen erase is used by the screens: start afresh.
      if (!parameters.empty() && parameters[0] == 2)
        eraseScreen(terminal);
      return;
    case 'K':
      fill(terminal, std::min(terminal.column, ansiScreenWidth), ansiScreenWidth);
      return;
    case 'D':
      terminal.column = std::max(terminal.column - firstOr(parameters, 1), 0);
      return;
    case 'C':
      terminal.column = std::min(terminal.column + firstOr(parameters, 1), ansiScreenWidth - 1);
      return;
    case 'A':
      terminal.row = std::max(terminal.row - firstOr(parameters, 1), 0);
      return;
    case 'B':
      terminal.row = std::min(terminal.row + firstOr(parameters, 1), ansiScreenRows - 1);
      return;
    case 'H':
    case 'f':
      terminal.row = position(parameters, 0, ansiScreenRows);
      terminal.column = position(parameters, 1, ansiScreenWidth);
      return;
    default:
      return;  // a sequence a screen of ours never sends
  }
}

// Reads the sequence after ESC [ at `i`; returns the index after it.
std::size_t readSequence(Terminal& terminal, const std::string& bytes, std::size_t i) {
  std::vector<int> parameters;
  int value = -1;
  auto keep = [&] {
    if (parameters.size() < maxParameters)
      parameters.push_back(value < 0 ? 0 : value);
    value = -1;
  };
  for (; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c >= '0' && c <= '9') {
      value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), maxParameter);
    } else if (c == ';') {
      keep();
    } else if (c >= 0x40 && c <= 0x7E) {
      if (value >= 0 || !parameters.empty())
        keep();
      control(terminal, c, parameters);
      return i + 1;
    } else if (c < 0x20 || c > 0x3F) {
      return i;  // not a sequence after all; the byte is taken as it is
    }
  }
  return i;
}

// The rows the screen reached, first to last.
AnsiScreen screenOf(Terminal& terminal) {
  AnsiScreen screen;
  for (int r = 0; r < terminal.reached; ++r)
    screen.rows.push_back(
        std::move(terminal.grid[static_cast<std::size_t>((terminal.top + r) % ansiScreenRows)]));
  return screen;
}

// Bold is shown as brightness by moving the foreground into the upper eight colours: cyan 6 with
// bold becomes f14. The background stays within b0 to b7.
std::string colourClass(const CellStyle& style) {
  char name[32];
  std::snprintf(name, sizeof name, "f%d b%d", style.foreground + (style.bold ? 8 : 0),
                style.background);
  return name;
}

bool sameStyle(const CellStyle& a, const CellStyle& b) {
  return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold;
}

void appendEscaped(std::string& html, unsigned char byte) {
  switch (byte) {
    case '<':
      html += "&lt;";
      return;
    case '>':
      html += "&gt;";
      return;
    case '&':
      html += "&amp;";
      return;
    case '"':
      html += "&quot;";
      return;
    default:
      html += codePage437Utf8(byte);
  }
}

}  // namespace

AnsiScreen playAnsi(const std::string& bytes) {
  Terminal terminal;
  for (std::size_t i = 0; i < bytes.size();) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 27 && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i = readSequence(terminal, bytes, i + 2);
      continue;
    }
    ++i;
    if (byte == '\r') {
      terminal.column = 0;
    } else if (byte == '\n') {
      lineFeed(terminal);
    } else if (byte == 27 || byte == 26) {
      // A lone escape shows nothing; byte 26 ends a DOS text.
      if (byte == 26)
        break;
    } else {
      putByte(terminal, byte);
    }
  }
  return screenOf(terminal);
}

std::string ansiScreenHtml(const AnsiScreen& screen) {
  std::string html = "<pre class=\"ansi\">";
  for (const std::vector<ScreenCell>& cells : screen.rows) {
    std::size_t i = 0;
    while (i < cells.size()) {
      CellStyle style = cells[i].style;
      html += "<span class=\"" + colourClass(style) + "\">";
      // The style was copied from the cell at `i`, so this loop takes at least one cell and the
      // outer loop always advances. Neighbouring cells of one style share a span.
      for (; i < cells.size() && sameStyle(cells[i].style, style); ++i)
        appendEscaped(html, cells[i].byte);
      html += "</span>";
    }
    html += "\n";
  }
  html += "</pre>";
  return html;
}

std::string ansiScreenCss() {
  // The VGA text mode's sixteen colours: the eight ANSI ones and their
  // bright forms.
  static const char* const palette[16] = {
      "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
      "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff"};
  std::string css =
      ".ansi{background:#000;color:#aaa;font-family:\"DejaVu Sans Mono\",Consolas,monospace;"
      "line-height:1.15;padding:.5em;overflow-x:auto;max-width:100%}\n";
  char rule[96];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(rule, sizeof rule, ".ansi .f%d{color:%s}\n", i, palette[i]);
    css += rule;
  }
  // Backgrounds need only the first eight colours, since bold brightens the foreground alone.
  for (int i = 0; i < 8; ++i) {
    std::snprintf(rule, sizeof rule, ".ansi .b%d{background:%s}\n", i, palette[i]);
    css += rule;
  }
  return css;
}
