// The tests by which log lines are recognised.
#pragma once

#include <cstddef>

// True when `line` (of `length` characters) holds `pattern` starting at
// `column`, byte for byte.  The line end counts as a character of the line.
bool textAt(const char* line, std::size_t length, const char* pattern, std::size_t patternLength,
            std::size_t column);

// Copies line[start, end) into `destination` (of `size` bytes, cut to fit)
// and ends it with a NUL.  Empty when `end` is not beyond `start`.
void copyRange(const char* source, char* destination, std::size_t size, std::size_t start,
               std::size_t end);
