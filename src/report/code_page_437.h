// Code page 437, the character set of the screens a BBS shows, as Unicode.
#pragma once

#include <string>

// The UTF-8 text of one code page 437 byte: ASCII as it is, the upper half
// as the box-drawing, block, accented and Greek characters the IBM PC drew,
// and the control bytes as the symbols a PC screen showed for them.
const char* codePage437Utf8(unsigned char byte);

// A whole text, byte by byte.
std::string codePage437ToUtf8(const std::string& bytes);
