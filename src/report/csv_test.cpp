/*
 * Checks the CSV writer byte for byte: one test sends whole records through appendCsvRecord, the
 * other single fields through appendCsvField, each from a table of cases whose text is traced so
 * that a failure names its case.
 */
#include "report/csv.h"

#include <gtest/gtest.h>

namespace {

TEST(Csv, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::vector<std::string> fields;
    const char* record;
  };
  // Empty fields take no quotes, so two of them leave a lone comma, and a record of no fields is
  // still a line end.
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

// A text that a spreadsheet would take for a formula is marked as text by
// a leading apostrophe; a number, negative ones included, stays a number.
TEST(Csv, AFormulaStartIsTextAndANumberANumber) {
  struct Case {
    std::string field;
    const char* written;
  };
  // The apostrophe is added before quoting is decided: "\r=1" gets both, "\t=1" only the
  // apostrophe. "-1." is marked because a fraction needs a digit.
  const Case cases[] = {
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"=1+1", "'=1+1"},
      {"+1+1", "'+1+1"},
      {"-1+1", "'-1+1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=1", "'\t=1"},
      {"\r=1", "\"'\r=1\""},
      {"-", "'-"},
      {"-x", "'-x"},
      {"-1.", "'-1."},
      {"- 15", "'- 15"},
      {"+15", "'+15"},
      {"-15", "-15"},
      {"-0", "-0"},
      {"-2.5", "-2.5"},
      {"312", "312"},
      {"2026-12-19", "2026-12-19"},
      {"Ann = Lee", "Ann = Lee"},
      {" =1", " =1"},
      {"'=1", "'=1"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::string out;
    appendCsvField(out, c.field);
    EXPECT_EQ(out, c.written);
  }
}

}  // namespace
