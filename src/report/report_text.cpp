/*
 * Makes text from a log printable, with a placeholder for an empty name.
 */
#include "report/report_text.h"

#include "report/code_page_437.h"

std::string shownText(const std::string& fromLog, TextForm form) {
  if (form == TextForm::utf8)
    return codePage437ToUtf8(fromLog);
  std::string out = fromLog;
  for (char& c : out) {
    // Plain char may be signed: 0x82 would then be negative and pass as below 32.
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127)
      c = '?';
  }
  return out;
}

std::string shownName(const std::string& fromLog, TextForm form) {
  return fromLog.empty() ? "(no name)" : shownText(fromLog, form);
}
