// The node's configuration file: nine positional lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file_error.h"
#include "platform/file_system.h"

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

// A number line that the number rule read, where what it ignored suggests
// that the sysop meant something else: "8:00-23:00" is read as 8 and
// "Node 3" as nothing at all.
struct NumberNote {
  enum Kind { none, textAfterNumber, noNumberFirst } kind;
  int line;       // 1 or 8
  char text[40];  // the line as written, without its line end, cut to fit
};

// What a reading found beyond the values: why it failed, and the number
// lines worth a word to the sysop.
struct ConfigReport {
  FileError error;
  FileIdentity identity;  // of the file read, so that no output is written over it
  NumberNote nodeNumber;
  NumberNote openHours;
};

// Fills `config` (which must start zeroed) from the file at `path`.  A read
// error counts as failing to open: half a configuration is worse than none.
ConfigStatus readConfiguration(const char* path, Configuration& config, ConfigReport& report);
ConfigStatus readConfiguration(const char* path, Configuration& config);

// Appends a backslash unless the text is empty or already ends in a
// backslash, a colon or a slash.  `directory` holds configTextSize bytes.
void withTrailingBackslash(char* directory);
