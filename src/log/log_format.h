// The BBBS log's format in one place: where a line's event text stands, the
// texts that open and close a day's session blocks and log a caller in and
// out, and the tests by which lines are recognised.  Both scans and their
// bit masks take these from here.
#pragma once

#include <cstddef>
#include <cstring>

// Columns count from 0.  Columns 0 to 4 hold the time stamp (HH:MM), and
// every line text is tested from this column.
constexpr std::size_t eventColumn = 6;
// Where a caller's name begins on a "Login: " line.
constexpr std::size_t nameColumn = 13;

// A text of the log, with its length, so that no test counts it again.
struct LogText {
  const char* text;
  std::size_t length;
};

template <std::size_t N>
constexpr LogText logText(const char (&text)[N]) {
  return LogText{text, N - 1};
}

// A block of yesterday opens at a line with yesterday's date text directly
// after a line with this text, and closes at a line of dashes.
constexpr LogText connectText = logText("CONNECT");
constexpr LogText blockEndText = logText("----------------");
constexpr LogText loginText = logText("Login:");
constexpr LogText logoutText = logText("Logout: ");

// True when `line` (of `length` characters) holds `pattern` starting at
// `column`, byte for byte.  The line end counts as a character of the line.
// Inline, so that a text of the log is compared as the few words it is.
inline bool textAt(const char* line, std::size_t length, const char* pattern,
                   std::size_t patternLength, std::size_t column) {
  return length >= column + patternLength &&
         std::memcmp(line + column, pattern, patternLength) == 0;
}

// The same for a text of the log at the event column.
inline bool hasText(const char* line, std::size_t length, LogText text) {
  return textAt(line, length, text.text, text.length, eventColumn);
}

// A date text begins with the first digit of its day, never a 0.
constexpr bool mayStartDateText(char c) { return c >= '1' && c <= '9'; }

// The characters at the event column of the lines that may open or close a
// block or log a caller in or out: a date text (its day's first digit), a
// line of dashes, "Login:" and "Logout: ".  One range and one letter, so
// that the scan of every day tests them with two comparisons; the few other
// lines they let through ('.', '/' or '0' there) are ruled out line by line.
// The "CONNECT" line before a date is looked at from the date line.
constexpr char markedLow = '-';
constexpr char markedHigh = '9';
constexpr char markedLetter = 'L';

constexpr bool marksLine(char atEventColumn) {
  return (atEventColumn >= markedLow && atEventColumn <= markedHigh) ||
         atEventColumn == markedLetter;
}

static_assert(marksLine(blockEndText.text[0]) && loginText.text[0] == markedLetter &&
              logoutText.text[0] == markedLetter && marksLine('1') && marksLine('9') &&
              markedLow <= '1' && markedHigh >= '9');

// Copies line[start, end) into `destination` (of `size` bytes, cut to fit)
// and ends it with a NUL.  Empty when `end` is not beyond `start`.
void copyRange(const char* source, char* destination, std::size_t size, std::size_t start,
               std::size_t end);
