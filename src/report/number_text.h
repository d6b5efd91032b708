// Figures as the web page and the bulletins show them to callers: one rule
// for both, so that a number reads the same on the BBS and on the web.
#pragma once

#include <cstdint>
#include <string>

// `value` in decimal, with a comma between each group of three digits once
// it has five digits or more ("874", "1174", "63,893", "1,234,567"), as
// figures of four digits read at a glance and longer ones do not.
std::string groupedNumber(std::int64_t value);
