// The node's configuration file: nine positional lines.
#pragma once

#include <cstddef>
#include <cstdint>

// Every configured text is held whole.  One read of the file carries at most
// 254 characters, and a directory may gain one backslash, so 256 bytes hold
// any value the file can give.
constexpr std::size_t configTextSize = 256;

struct Configuration {
  std::int16_t nodeNumber;
  char outputDir[configTextSize];
  char logDir[configTextSize];
  char logFileName[configTextSize];
  char dailyScreenName[configTextSize];
  char topDaysScreenName[configTextSize];
  std::int8_t openHours;
};

enum class ConfigStatus { ok, cannotOpen };

// Fills `config` (which must start zeroed) from the file at `path`.  A read
// error counts as failing to open: half a configuration is worse than none.
ConfigStatus readConfiguration(const char* path, Configuration& config);

// Appends a backslash unless the text is empty or already ends in a
// backslash, a colon or a slash.  `directory` holds configTextSize bytes.
void withTrailingBackslash(char* directory);
