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

// The screen after every byte of the file: its rows, each as wide as its
// text and filled areas reach, at most 80 columns.
struct AnsiScreen {
  std::vector<std::vector<ScreenCell>> rows;
};

constexpr int ansiScreenWidth = 80;

// Plays `bytes` as a terminal would: text, CR, LF, and the control
// sequences of Select Graphic Rendition, erase in display and in line, and
// cursor movement.  Other sequences are passed over.
AnsiScreen playAnsi(const std::string& bytes);

// The screen as one <pre> block of spans whose classes name the colours
// (see ansiScreenCss), the characters as Unicode and escaped for HTML.
std::string ansiScreenHtml(const AnsiScreen& screen);

// The colour classes for ansiScreenHtml: the classic VGA palette.
std::string ansiScreenCss();
