// The event row that matches anywhere in a line: a message entered.
#pragma once

#include <cstddef>
#include <cstdint>

// True when the `length` characters at `line` hold " message " and
// " entered", each anywhere, in either order.
bool entersMessage(const char* line, std::size_t length);

// The same where a scan has marked the places at which " entered" may
// begin: bit k for place k of a line of at most 64 characters, every
// place where it does begin among them; or everywhere, in a line of any
// length.
constexpr std::uint64_t enteredAnywhere = ~std::uint64_t{0};
bool entersMessage(const char* line, std::size_t length, std::uint64_t enteredPlaces);
