/*
 * Turns two sets of figures, or a raw log, into text that a failing test can print. The numbers
 * are compared by walking the dayFields table, so a counter is checked only if it has a row there;
 * the new users' names follow in a loop of their own. Only differences add text.
 */
#include "support/scan_report.h"

#include <cstdio>
#include <cstring>

#include "log/day_fields.h"

namespace {

void compareField(std::string& report, const char* name, long expected, long actual) {
  if (expected == actual)
    return;
  char line[160];
  std::snprintf(line, sizeof line, "%s: expected %ld, got %ld\n", name, expected, actual);
  report += line;
}

// The name up to its NUL; bytes after it are no part of the figures.
std::string heldName(const char (&name)[newUserNameSize]) {
  // The bound keeps the read inside the array even when a name fills it without a NUL.
  return std::string(name, strnlen(name, newUserNameSize));
}

}  // namespace

std::string statisticsDifferences(const DayStatistics& expected, const DayStatistics& actual) {
  std::string report;
  for (const DayField& field : dayFields) {
    for (int i = 0; i < fieldValueCount(field); ++i) {
      char name[48];
      if (field.bySpeed != nullptr)
        std::snprintf(name, sizeof name, "%s[%d] (%ld)", field.name, i,
                      static_cast<long>(ConnectSpeedTable[i]));
      else
        std::snprintf(name, sizeof name, "%s", field.name);
      compareField(report, name, fieldValue(expected, field, i), fieldValue(actual, field, i));
    }
  }
  for (int i = 0; i < maxNewUserNames; ++i) {
    std::string want = heldName(expected.newUserNames[i]);
    std::string got = heldName(actual.newUserNames[i]);
    if (want != got)
      report += std::string(newUserNamesField) + "[" + std::to_string(i) + "]: expected \"" + want +
                "\", got \"" + got + "\"\n";
  }
  return report;
}

std::string printableLog(const std::string& bytes, std::size_t limit) {
  std::string out;
  bool lineStart = true;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Measured on the escaped output, offsets included, and before each byte, so the text may
    // overshoot: with limit 0 the first byte still appears.
    if (out.size() > limit) {
      out += "\n... (" + std::to_string(bytes.size() - i) + " more bytes)\n";
      return out;
    }
    if (lineStart) {
      char offset[24];
      std::snprintf(offset, sizeof offset, "%8zu| ", i);
      out += offset;
      lineStart = false;
    }
    // Unsigned, so that byte 0xE9 prints as \xE9 and is not sign-extended where char is signed.
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      out += "\\n\n";
      lineStart = true;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\\') {
      // Doubled, so that a backslash and an n in the log cannot pass for a line end.
      out += "\\\\";
    } else if (c < 32 || c >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (!lineStart)
    out += "  (no line end)\n";
  return out;
}
