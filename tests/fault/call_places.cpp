#include "call_places.h"

#include <string>

#include "node_files.h"

namespace {

bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

// Replacing a file begins by looking for a link where it stands, which
// reading it never does; the directory sync belongs to the file renamed
// just before it.
Place placeOf(const std::vector<fault::Call>& calls, std::size_t index) {
  const fault::Call& call = calls[index];
  if (call.operation == fault::Operation::syncDirectory && index > 0)
    return {placeOf(calls, index - 1).step, true};
  const std::string& path = call.path;
  if (path == nodeFiles::configPath)
    return {Step::config, false};
  if (path == nodeFiles::logPath)
    return {Step::log, false};
  if (startsWith(path, nodeFiles::dailyPath))
    return {Step::dailyScreen, false};
  if (startsWith(path, nodeFiles::topPath))
    return {Step::topScreen, false};
  if (startsWith(path, nodeFiles::historyPath)) {
    for (std::size_t i = 0; i <= index; ++i) {
      if (calls[i].operation == fault::Operation::readLink &&
          calls[i].path == nodeFiles::historyPath)
        return {Step::historyWrite, false};
    }
    return {Step::historyRead, false};
  }
  return {Step::unknown, false};
}
