/*
 * Narrows the text from both ends without copying it, so the result points into `text`; nothing
 * but blanks gives an empty view.
 */
#include "log/caller_name.h"

#include "log/log_format.h"

std::string_view callerName(const char* text, std::size_t length) {
  std::size_t begin = eventColumn + loginText.length;
  std::size_t end = length;
  if (end > begin && (text[end - 1] == '\n' || text[end - 1] == '\r'))
    --end;
  while (begin < end && text[begin] == ' ')
    ++begin;
  while (end > begin && text[end - 1] == ' ')
    --end;
  return begin < end ? std::string_view(text + begin, end - begin) : std::string_view();
}
