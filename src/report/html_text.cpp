/*
 * Makes UTF-8 text for HTML out of bytes that may be UTF-8 or code page 437. Sequences that
 * utf8Length accepts are copied whole, other high bytes are converted one at a time, and ASCII is
 * escaped where HTML gives it a meaning.
 */
#include "report/html_text.h"

#include "report/code_page_437.h"

namespace {

// The length of the valid UTF-8 sequence at `i`, or 0.
std::size_t utf8Length(const std::string& text, std::size_t i) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                       : lead >= 0xE0                 ? 3
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                                                      : 0;
  // A sequence that the end of the text cuts short counts as none, so the loop below never reads
  // past the end.
  if (length == 0 || i + length > text.size())
    return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
      return 0;
  return length;
}

}  // namespace

std::string htmlEscaped(const std::string& text) {
  std::string html;
  html.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      // In "J\x94rg" the byte 0x94 cannot begin a sequence, so it is taken as code page 437 and
      // becomes "ö".
      std::size_t length = utf8Length(text, i);
      if (length > 0) {
        html.append(text, i, length);
        i += length;
      } else {
        html += codePage437Utf8(byte);
        ++i;
      }
      continue;
    }
    ++i;
    switch (byte) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\'':
        html += "&#39;";
        break;
      case '\t':
      case '\n':
        html += static_cast<char>(byte);
        break;
      default:
        // Other control bytes become U+FFFD, the replacement character, written here as its three
        // UTF-8 bytes.
        if (byte < 0x20 || byte == 0x7F)
          html += "\xEF\xBF\xBD";
        else
          html += static_cast<char>(byte);
    }
  }
  return html;
}
