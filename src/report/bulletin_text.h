// The text of the bulletins besides their bars: numbers that keep to their
// columns however large, dates as the top-days screen writes them, and
// callers' names made safe for a caller's terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// `value` in at most `width` columns, its digits grouped as groupedNumber
// groups them.  A value too wide for that is shown in thousands, millions
// and so on ("1234k", "12M"), so that a line never grows past its columns.
std::string shortNumber(std::int64_t value, int width);

// The same right-aligned in `width` columns.
std::string fittedNumber(std::int64_t value, int width);

// "19.12.26": day, month and the year's last two digits.
std::string shortDate(int day);

// A name from the log as a screen shows it: control bytes as "?", as the
// daily screen writes new users' names, the other bytes as they are (the
// BBS's own code page 437), cut to `width` bytes; "(no name)" for none.
// A name cut short ends in cutNameMark, so that a caller sees it goes on.
std::string screenName(const std::string& fromLog, std::size_t width);

// Code page 437's right-pointing double angle, byte 175: the BBS's own
// character set has no ellipsis.
inline constexpr char cutNameMark = '\xAF';

// `text` cut to `width` bytes, or filled with blanks up to it.
std::string padded(const std::string& text, std::size_t width);

// " Logins yesterday........": a row's label as the daily screen writes it,
// a blank, the text, and dots up to column 25, so that the figure after the
// next blank begins at column 26.
std::string dottedLabel(const std::string& text);
