// The event row that matches anywhere in a line: a message entered.
#pragma once

#include <cstddef>

// True when the `length` characters at `line` hold " message " and
// " entered", each anywhere, in either order.
bool entersMessage(const char* line, std::size_t length);
