// Text from a log (callers' names) as the report writes it.  BBBS writes
// code page 437, and a name may hold any byte, control bytes included.
#pragma once

#include <string>

enum class TextForm {
  utf8,   // each byte as its code page 437 character in UTF-8, control bytes as the symbols a PC
          // showed
  bytes,  // as in the log, but a control byte as "?", so that none reaches a terminal
};

std::string shownText(const std::string& fromLog, TextForm form);

// "(no name)" for a "Login:" line without one.
std::string shownName(const std::string& fromLog, TextForm form);
