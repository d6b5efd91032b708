/*
 * Turns bytes from a log into text the report may print: the UTF-8 form is converted whole, the
 * other two replace bytes one for one, so the text keeps its length.
 */
#include "report/report_text.h"

#include "report/code_page_437.h"

namespace {

bool isC0OrDelete(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool isC1(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

}  // namespace

std::string shownText(const std::string& fromLog, TextForm form) {
  if (form == TextForm::utf8)
    return codePage437ToUtf8(fromLog);
  std::string out = fromLog;
  for (char& c : out) {
    unsigned char byte = static_cast<unsigned char>(c);
    // Byte 0x9B becomes "?" under bytes and stays under codePage437Screen.
    if (isC0OrDelete(byte) || (form == TextForm::bytes && isC1(byte)))
      c = '?';
  }
  return out;
}

std::string shownName(const std::string& fromLog, TextForm form) {
  return fromLog.empty() ? "(no name)" : shownText(fromLog, form);
}
