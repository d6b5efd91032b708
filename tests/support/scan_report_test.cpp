#include "support/scan_report.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "log/day_fields.h"

namespace {

int lineCount(const std::string& report) {
  int lines = 0;
  for (char c : report)
    lines += c == '\n';
  return lines;
}

// Byte by byte over the record's numbers, without the table of fields: a
// record that differs in any one byte is reported, in one line.  A counter
// the report did not compare would pass here silently.
TEST(ScanReport, SeesADifferenceInEveryByteOfTheNumbers) {
  const DayStatistics zero{};
  for (std::size_t at = 0; at < offsetof(DayStatistics, newUserNames); ++at) {
    SCOPED_TRACE("byte " + std::to_string(at));
    DayStatistics changed{};
    reinterpret_cast<unsigned char*>(&changed)[at] = 1;
    std::string report = statisticsDifferences(zero, changed);
    EXPECT_EQ(lineCount(report), 1) << report;
  }
  EXPECT_EQ(statisticsDifferences(zero, zero), "");
}

// And each line names the field as the record does, with the speed for
// loginsBySpeed.
TEST(ScanReport, NamesTheFieldThatDiffers) {
  const DayStatistics zero{};
  for (const DayField& field : dayFields) {
    for (int i = 0; i < fieldValueCount(field); ++i) {
      SCOPED_TRACE(std::string(field.name) + " " + std::to_string(i));
      DayStatistics changed{};
      fieldValue(changed, field, i) = -3;
      char expected[80];
      if (field.bySpeed != nullptr)
        std::snprintf(expected, sizeof expected, "%s[%d] (%ld): expected 0, got -3\n", field.name,
                      i, static_cast<long>(ConnectSpeedTable[i]));
      else
        std::snprintf(expected, sizeof expected, "%s: expected 0, got -3\n", field.name);
      EXPECT_EQ(statisticsDifferences(zero, changed), expected);
    }
  }
}

TEST(ScanReport, ComparesTheNamesUpToTheirEnd) {
  struct Case {
    const char* name;
    int index;
    std::size_t at;  // byte of the name that is changed
    const char* report;
  };
  const Case cases[] = {
      {"first name", 0, 0, "newUserNames[0]: expected \"Ann\", got \"Xnn\"\n"},
      {"last name", maxNewUserNames - 1, 2, "newUserNames[99]: expected \"Ann\", got \"AnX\"\n"},
      {"a byte after the NUL is no part of the name", 5, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayStatistics expected{};
    std::strcpy(expected.newUserNames[c.index], "Ann");
    DayStatistics actual = expected;
    actual.newUserNames[c.index][c.at] = 'X';
    EXPECT_EQ(statisticsDifferences(expected, actual), c.report);
  }
}

}  // namespace
