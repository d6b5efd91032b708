// Code page 437, the character set of the screens a BBS shows, as Unicode.
#pragma once

#include <string>

// The UTF-8 text of one code page 437 byte: ASCII as it is, the upper half
// as the box-drawing, block, accented and Greek characters the IBM PC drew,
// and the control bytes as the symbols a PC screen showed for them.
const char* codePage437Utf8(unsigned char byte);

// A whole text, byte by byte.
std::string codePage437ToUtf8(const std::string& bytes);

// The code page 437 bytes of a UTF-8 text, as a sysop types a caller's name
// on a UTF-8 terminal for a log that holds it in code page 437 ("Jörg" for
// the log's "J\x94rg"): false when the text is no UTF-8 or holds a
// character of the upper half that code page 437 lacks.  ASCII stays as it
// is.
bool utf8ToCodePage437(const std::string& text, std::string& bytes);
