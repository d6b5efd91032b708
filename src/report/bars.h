// Bars for the terminal table: block characters on a UTF-8 terminal, in
// eighths of a column, and '#' elsewhere, in whole columns.
#pragma once

#include <cstdint>
#include <string>

enum class BarStyle { blocks, hashes };

// A bar for `value` out of `highest` in at most `width` columns; empty for
// 0 or less.  A value above 0 always shows at least a sliver.
std::string bar(std::int64_t value, std::int64_t highest, int width, BarStyle style);
