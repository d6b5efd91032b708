#include "driver/configuration.h"

#include <cstring>

#include "platform/dos_text_reader.h"
#include "platform/file_system.h"
#include "platform/input_file.h"

namespace {

constexpr int configLineCount = 9;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

const char* skipBlanks(const char* p) {
  while (isBlank(*p))
    ++p;
  return p;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign and a run of digits; false when the line holds no number.
// The value is kept modulo 2^32, so the caller's narrowing keeps the low bits.
// `after` is left at the first character after the number.
bool parseNumber(const char* line, unsigned long& value, const char*& after) {
  const char* p = skipBlanks(line);
  after = p;
  bool negative = false;
  if (*p == '+' || *p == '-')
    negative = *p++ == '-';
  if (!isDigit(*p))
    return false;
  std::uint32_t magnitude = 0;
  for (; isDigit(*p); ++p)
    magnitude = magnitude * 10u + static_cast<std::uint32_t>(*p - '0');
  value = negative ? 0u - magnitude : magnitude;
  after = p;
  return true;
}

// A remark after a number stands apart from it; text that runs on from the
// digits ("8:00-23:00", "24h") or a number further on ("Node 3") was most
// likely meant as part of the value.
NumberNote::Kind judgeNumberLine(const char* line, bool found, const char* after) {
  if (found)
    return *after != '\0' && !isBlank(*after) ? NumberNote::textAfterNumber : NumberNote::none;
  for (const char* p = line; *p != '\0'; ++p)
    if (isDigit(*p))
      return NumberNote::noNumberFirst;
  return NumberNote::none;
}

void noteNumberLine(NumberNote& note, int number, const char* line, bool found, const char* after) {
  note.kind = judgeNumberLine(line, found, after);
  note.line = number;
  std::size_t n = 0;
  for (const char* p = skipBlanks(line); *p != '\0' && *p != '\n' && n + 1 < sizeof note.text; ++p)
    note.text[n++] = *p;
  note.text[n] = '\0';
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

void parseLine(int number, const char* line, Configuration& config, ConfigReport& report) {
  unsigned long value = 0;
  const char* after = line;
  bool found = false;
  switch (number) {
    case 1:
      found = parseNumber(line, value, after);
      if (found)
        config.nodeNumber = static_cast<std::int16_t>(value & 0xFFFF);
      noteNumberLine(report.nodeNumber, number, line, found, after);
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
      found = parseNumber(line, value, after);
      if (found)
        config.openHours = static_cast<std::int8_t>(value & 0xFF);
      noteNumberLine(report.openHours, number, line, found, after);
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

// The byte-order mark that Windows editors put before UTF-8 text.  Left in
// place it would hide the node number from the number rule.
constexpr char byteOrderMark[] = "\xEF\xBB\xBF";

const char* withoutByteOrderMark(const char* line) {
  return std::strncmp(line, byteOrderMark, 3) == 0 ? line + 3 : line;
}

ConfigStatus readConfiguration(const char* path, Configuration& config, ConfigReport& report) {
  report = ConfigReport{};
  FileInfo info;
  int fd = openSmallInput(path, Links::follow, info, report.error);
  if (fd < 0)
    return ConfigStatus::cannotOpen;
  report.identity = info.identity;
  char buffer[4096];
  DosTextReader reader(fd, buffer, sizeof buffer);
  char line[dosLineSize];
  for (int number = 1; number <= configLineCount; ++number) {
    DosRead read = reader.readLine(line);
    // A file that ends early leaves the later fields as they started.
    if (read.length == 0 && read.metEnd)
      break;
    parseLine(number, number == 1 ? withoutByteOrderMark(line) : line, config, report);
  }
  bool failed = reader.failed();
  if (failed)
    report.error = fileErrorNow("read");
  fsClose(fd);
  return failed ? ConfigStatus::cannotOpen : ConfigStatus::ok;
}

ConfigStatus readConfiguration(const char* path, Configuration& config) {
  ConfigReport report;
  return readConfiguration(path, config, report);
}
