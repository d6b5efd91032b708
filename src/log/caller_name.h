// The caller a "Login:" line names.
#pragma once

#include <cstddef>
#include <string_view>

// The text after "Login:" at the event column, without the blanks around
// it and without the line end: "John Smith" for "12:05 Login: John Smith".
// `text` holds a read of `length` characters that has "Login:" there.  The
// last character may also be the carriage return of a CR LF line end taken
// raw, which is dropped like the line feed.
std::string_view callerName(const char* text, std::size_t length);
