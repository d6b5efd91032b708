// Text from a log (callers' names) as the report writes it.  BBBS writes
// code page 437, and a name may hold any byte, control bytes included.
#pragma once

#include <string>

enum class TextForm {
  // Each byte as its code page 437 character in UTF-8, control bytes as the
  // symbols a PC showed: for a UTF-8 terminal, JSON, CSV and the web page.
  utf8,
  // As in the log, but every control byte as "?", so that none reaches a
  // terminal that is not UTF-8: C0 and DEL, and C1 (0x80 to 0x9F), which
  // such a terminal may take as controls (0x9B opens a control sequence
  // there as ESC [ does, 0x9D an operating system command).  In code page
  // 437 those are letters (0x94 is o with diaeresis), shown as "?" here.
  bytes,
  // As in the log but C0 and DEL as "?", for the BBS's own screens, which
  // its callers' terminals show in code page 437: there the upper half is
  // letters and lines, as on the daily screen.
  codePage437Screen,
};

std::string shownText(const std::string& fromLog, TextForm form);

// "(no name)" for a "Login:" line without one.
std::string shownName(const std::string& fromLog, TextForm form);
