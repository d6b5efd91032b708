// Bytes as the configuration file.
#include <cstring>

#include "driver/configuration.h"
#include "fuzz_support.h"

namespace {

void checkText(const char* text) {
  // This comes before the loop because the loop has no bound of its own and relies on a terminator
  // inside the array.
  require(std::memchr(text, '\0', configTextSize) != nullptr, "texts are NUL-terminated");
  for (const char* p = text; *p != '\0'; ++p)
    require(*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r', "words hold no white space");
}

void checkDirectory(const char* dir) {
  checkText(dir);
  std::size_t n = std::strlen(dir);
  // The empty text is tested first, since n - 1 would wrap around for an n of 0.
  require(n == 0 || dir[n - 1] == '\\' || dir[n - 1] == ':' || dir[n - 1] == '/',
          "directories are empty or end in a separator");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Configuration config{};
  // No input may be refused: even an empty file has to come back as ok.
  require(readConfiguration(namedFile(data, size), config) == ConfigStatus::ok,
          "a configuration file reads");
  checkDirectory(config.outputDir);
  checkDirectory(config.logDir);
  checkText(config.logFileName);
  checkText(config.dailyScreenName);
  checkText(config.topDaysScreenName);
  return 0;
}
