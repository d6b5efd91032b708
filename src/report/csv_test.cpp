/*
 * Compares whole records byte by byte, including the CR LF at their end.
 */
#include "report/csv.h"

#include <gtest/gtest.h>

namespace {

// The edge cases matter most: two empty fields still give their comma, and a record without fields
// is a bare line end.
TEST(Csv, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::vector<std::string> fields;
    const char* record;
  };
  const Case cases[] = {
      {{"2026-12-19", "312", "John Smith"}, "2026-12-19,312,John Smith\r\n"},
      {{"Smith, John"}, "\"Smith, John\"\r\n"},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
      {{"two\nlines", "cr\r"}, "\"two\nlines\",\"cr\r\"\r\n"},
      {{"", ""}, ",\r\n"},
      {{}, "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    std::string out;
    appendCsvRecord(out, c.fields);
    EXPECT_EQ(out, c.record);
  }
}

}  // namespace
