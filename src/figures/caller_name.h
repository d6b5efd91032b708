// The caller a "Login:" line names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text after "Login:" at the event column, without the blanks around
// it and without the line end: "John Smith" for "12:05 Login: John Smith".
// `text` holds a read of `length` characters that has "Login:" there.  The
// last character may also be the carriage return of a CR LF line end taken
// raw, which is dropped like the line feed.
std::string_view callerName(const char* text, std::size_t length);

// A caller's name as names are matched when a caller is left out: the
// letters that have both cases, in ASCII and in code page 437 (in which the
// log writes names: 'É' 0x90 and 'é' 0x82, 'Ä' 0x8E and 'ä' 0x84, and so
// on), in lower case, every other byte as it is.
std::string callerNameKey(std::string_view name);
