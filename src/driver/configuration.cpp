#include "driver/configuration.h"

#include <cstring>

#include "platform/dos_text_reader.h"
#include "platform/file_system.h"

namespace {

constexpr int configLineCount = 9;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

const char* skipBlanks(const char* p) {
  while (isBlank(*p))
    ++p;
  return p;
}

// An optional sign and a run of digits; false when the line holds no number.
// The value is kept modulo 2^32, so the caller's narrowing keeps the low bits.
bool parseNumber(const char* line, unsigned long& value) {
  const char* p = skipBlanks(line);
  bool negative = false;
  if (*p == '+' || *p == '-')
    negative = *p++ == '-';
  if (*p < '0' || *p > '9')
    return false;
  std::uint32_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    magnitude = magnitude * 10u + static_cast<std::uint32_t>(*p - '0');
  value = negative ? 0u - magnitude : magnitude;
  return true;
}

void parseWord(const char* line, char (&word)[configTextSize]) {
  const char* p = skipBlanks(line);
  std::size_t n = 0;
  while (p[n] != '\0' && !isBlank(p[n]) && n + 1 < configTextSize)
    ++n;
  if (n == 0)
    return;
  std::memcpy(word, p, n);
  word[n] = '\0';
}

void parseLine(int number, const char* line, Configuration& config) {
  unsigned long value = 0;
  switch (number) {
    case 1:
      if (parseNumber(line, value))
        config.nodeNumber = static_cast<std::int16_t>(value & 0xFFFF);
      break;
    case 2:
      parseWord(line, config.outputDir);
      withTrailingBackslash(config.outputDir);
      break;
    case 3:
      parseWord(line, config.logDir);
      withTrailingBackslash(config.logDir);
      break;
    case 4:
      parseWord(line, config.logFileName);
      break;
    case 5:
      parseWord(line, config.dailyScreenName);
      break;
    case 6:
      parseWord(line, config.topDaysScreenName);
      break;
    case 8:
      if (parseNumber(line, value))
        config.openHours = static_cast<std::int8_t>(value & 0xFF);
      break;
    default:
      break;  // lines 7 and 9 carry nothing
  }
}

}  // namespace

void withTrailingBackslash(char* directory) {
  std::size_t n = std::strlen(directory);
  if (n == 0)
    return;
  char last = directory[n - 1];
  if (last == '\\' || last == ':' || last == '/')
    return;
  if (n + 1 >= configTextSize)
    return;  // cannot happen: a word is at most 254 characters
  directory[n] = '\\';
  directory[n + 1] = '\0';
}

ConfigStatus readConfiguration(const char* path, Configuration& config) {
  int fd = fsOpenRead(path);
  if (fd < 0)
    return ConfigStatus::cannotOpen;
  char buffer[4096];
  DosTextReader reader(fd, buffer, sizeof buffer);
  char line[dosLineSize];
  for (int number = 1; number <= configLineCount; ++number) {
    DosRead read = reader.readLine(line);
    // A file that ends early leaves the later fields as they started.
    if (read.length == 0 && read.metEnd)
      break;
    parseLine(number, line, config);
  }
  bool failed = reader.failed();
  fsClose(fd);
  return failed ? ConfigStatus::cannotOpen : ConfigStatus::ok;
}
