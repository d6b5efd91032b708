// An ANSI screen file as a caller's terminal shows it: the bytes played on
// an 80-column screen of coloured cells, then written out as HTML text, so
// that a web page can show the daily screens as text rather than a picture.
#pragma once

#include <string>
#include <vector>

// A cell's looks: the eight ANSI colours, bright when bold is on.
struct CellStyle {
  int foreground;  // 0..7
  int background;  // 0..7
  bool bold;
};

struct ScreenCell {
  unsigned char byte;  // code page 437
  CellStyle style;
};

// The screen after every byte of the file: its rows, at most
// ansiScreenRows, each as wide as its text and filled areas reach, at most
// ansiScreenWidth columns.
struct AnsiScreen {
  std::vector<std::vector<ScreenCell>> rows;
};

constexpr int ansiScreenWidth = 80;

// A terminal's screen has a fixed number of rows, and so has this one: a
// screen file is a caller's to shape (new users' names), and whatever it
// holds, the grid and the page stay this size.  The longest screen the
// nightly runs write is the daily one with a row for each of the 19
// connect speeds and the 100 new users' names, about 150 rows; 200 leave
// room to spare.
constexpr int ansiScreenRows = 200;

// Plays `bytes` as a terminal would: text, CR, LF, and the control
// sequences of Select Graphic Rendition, erase in display and in line, and
// cursor movement.  Other sequences are passed over.  Cursor moves stop at
// the grid's edges; a line feed or text past the last column on the last
// row scrolls the screen up, as on a terminal, so that a longer screen
// shows its last rows.
AnsiScreen playAnsi(const std::string& bytes);

// The screen as one <pre> block of spans whose classes name the colours
// (see ansiScreenCss), the characters as Unicode and escaped for HTML.
std::string ansiScreenHtml(const AnsiScreen& screen);

// The colour classes for ansiScreenHtml: the classic VGA palette.
std::string ansiScreenCss();
