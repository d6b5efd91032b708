// A day's lists as the days table holds them: each array's exact text, and
// the same read back through SQLite's own JSON functions, as a sysop's
// query reads it.
#include "store/store_lists.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "figures/day_values.h"
#include "store/store_db.h"
#include "store/store_schema.h"

namespace {

// The callers, quoted, and each one's rank by its bytes, as a write of a
// source's days gives them.
struct Names {
  // Both vectors are indexed by the caller's number, the place of its name in the list given to
  // namesOf.
  std::vector<std::string> quoted;
  std::vector<std::uint32_t> rank;
};

// A name's rank is its place in a sorted copy: zed, Amy, bob sort as Amy, bob, zed, so the ranks
// are 2, 0, 1. The strings compare by their bytes, which puts capitals before small letters.
Names namesOf(const std::vector<std::string>& names) {
  Names out;
  for (const std::string& name : names)
    out.quoted.push_back(jsonString(name));
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  for (const std::string& name : names)
    out.rank.push_back(static_cast<std::uint32_t>(
        std::lower_bound(sorted.begin(), sorted.end(), name) - sorted.begin()));
  return out;
}

// The figures are filled by position, calls and minutes first and pages last, with four zeros
// between. In the JSON the name comes before them, so pages is element 7.
CallerDay callerDay(std::uint32_t caller, std::int32_t calls, std::int32_t minutes,
                    std::int32_t pages) {
  return CallerDay{caller, CallerFigures{calls, minutes, 0, 0, 0, 0, pages}};
}

// The column has to be one of dayValueColumns: for an unknown name the result is the size of that
// list, one past its last place.
int valueNamed(const std::string& column) {
  const std::vector<std::string>& columns = dayValueColumns();
  return static_cast<int>(std::find(columns.begin(), columns.end(), column) - columns.begin());
}

// Caller numbers in the day, those of the left-out callers too, are places in `callers`.
struct Case {
  const char* name;
  std::vector<std::string> callers;
  DayFigures day;
  DayListTexts texts;  // speeds, hours, callers, new users, left out, left-out callers
};

// Each case has a block of its own because `test` refers into the vector: the next emplace_back
// may move the cases and leave the reference dangling.
std::vector<Case> cases() {
  std::vector<Case> all;
  {
    Case& test = all.emplace_back(Case{"an empty day", {}, DayFigures{}, {}});
    // An empty list is still an array, the same text the list columns have as their default.
    test.texts = {"[]", "[]", "[]", "[]", "[]", "[]"};
  }
  {
    // Numbered in the order the log named them, listed by their bytes.
    Case& test =
        all.emplace_back(Case{"callers by name, every figure", {"zed", "Amy", "bob"}, {}, {}});
    // 9 is the last figure written as a single digit and 10 the first that is not; -1 and the two
    // limits take the longer way as well.
    test.day.callers = {callerDay(0, 1, 9, 0), callerDay(1, 10, 0, -1),
                        callerDay(2, INT_MAX, INT_MIN, 123456)};
    test.texts = {"[]",
                  "[]",
                  "[[\"Amy\",10,0,0,0,0,0,-1],[\"bob\",2147483647,-2147483648,0,0,0,0,123456],"
                  "[\"zed\",1,9,0,0,0,0,0]]",
                  "[]",
                  "[]",
                  "[]"};
  }
  {
    // The string is made of two pieces because a hex escape takes every hex digit after it:
    // written as one, \x01f would be the single byte 0x1f.
    Case& test = all.emplace_back(
        Case{"names that JSON escapes", {"a\"b", "c\\d", std::string("e\x01") + "f\x1f"}, {}, {}});
    test.day.callers = {callerDay(0, 1, 2, 0), callerDay(1, 3, 4, 0), callerDay(2, 5, 6, 0)};
    test.day.newUserNames = {"new \"one\"", "two\\", "\t"};
    // Given against the order of the names, so the list must come out with caller 0 before caller
    // 2.
    test.day.leftOutCallers = {2, 0};
    test.texts = {"[]",
                  "[]",
                  "[[\"a\\\"b\",1,2,0,0,0,0,0],[\"c\\\\d\",3,4,0,0,0,0,0],"
                  "[\"e\\u0001f\\u001f\",5,6,0,0,0,0,0]]",
                  "[\"new \\\"one\\\"\",\"two\\\\\",\"\\u0009\"]",
                  "[]",
                  "[\"a\\\"b\",\"e\\u0001f\\u001f\"]"};
  }
  {
    Case& test = all.emplace_back(Case{"speeds and hours", {}, DayFigures{}, {}});
    // Out of order on purpose, so that speedsText sorts a copy; the last speed fits 32 bits only
    // without a sign.
    test.day.callsBySpeed = {{33600, 2}, {2400, 1}, {4294967295u, 7}};
    test.day.callsByHour[0] = 3;
    test.day.minutesByHour[0] = 45;
    // An hour is left out only when both its figures are zero: 13 has minutes alone and 23 calls
    // alone, and both are listed.
    test.day.minutesByHour[13] = 5;  // minutes spread from a login before it
    test.day.callsByHour[23] = 10;
    test.texts = {"[[2400,1],[33600,2],[4294967295,7]]",
                  "[[0,3,45],[13,0,5],[23,10,0]]",
                  "[]",
                  "[]",
                  "[]",
                  "[]"};
  }
  {
    // Every number at its widest, in every list at once: the room made for
    // a list is its longest text.
    Case& test = all.emplace_back(Case{"every number at its widest", {"w"}, DayFigures{}, {}});
    // -2147483648 is 11 characters, 12 with the comma or bracket after it, which is just
    // numberRoom. A text that outgrew the sum of such rooms would be written past the end of its
    // string.
    test.day.callers = {
        CallerDay{0, CallerFigures{INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN}}};
    test.day.callsBySpeed = {{4294967294u, INT_MIN}, {4294967295u, INT_MIN}};
    std::string hours = "[", minimum = std::to_string(INT_MIN);
    for (int hour = 0; hour < hoursPerDay; ++hour) {
      test.day.callsByHour[hour] = INT_MIN;
      test.day.minutesByHour[hour] = INT_MIN;
      hours += (hour > 0 ? ",[" : "[") + std::to_string(hour) + "," + minimum + "," + minimum + "]";
    }
    std::string leftOut = "[";
    for (int k = 0; k < dayValueCount; ++k)
      test.day.leftOutValues[k] = INT_MIN;
    // Sorted here from the column names themselves rather than taken from valuesByName, so the
    // expected text does not lean on the order under test.
    std::vector<std::string> columns = dayValueColumns();
    std::sort(columns.begin(), columns.end());
    for (const std::string& column : columns)
      leftOut += (leftOut.size() > 1 ? ",[\"" : "[\"") + column + "\"," + minimum + "]";
    std::string caller = "[[\"w\"";
    for (std::size_t k = 0; k < std::size(callerFields); ++k)
      caller += "," + minimum;
    test.texts = {"[[4294967294," + minimum + "],[4294967295," + minimum + "]]",
                  hours + "]",
                  caller + "]]",
                  "[]",
                  leftOut + "]",
                  "[]"};
  }
  {
    Case& test = all.emplace_back(Case{"what the callers left out add", {"x"}, DayFigures{}, {}});
    // Set in another order than that of the names, which the text must follow; the values left at
    // zero do not appear in it.
    test.day.leftOutValues[valueNamed("uploads")] = 12;
    test.day.leftOutValues[valueNamed("downloads")] = 7;
    test.day.leftOutValues[valueNamed("onlineMinutes")] = 1;
    test.day.leftOutCallers = {0};
    test.texts = {
        "[]",     "[]", "[]", "[]", "[[\"downloads\",7],[\"onlineMinutes\",1],[\"uploads\",12]]",
        "[\"x\"]"};
  }
  return all;
}

// The arrays as SQLite's json_each reads them back, each element as text.
std::vector<std::string> elements(sqlite3* db, const std::string& text) {
  // For an array the key is the element's index, so the elements come back in the order they were
  // written.
  StoreStatement select(db, "SELECT e.value FROM json_each(?) AS e ORDER BY e.key");
  select.bind(1, text);
  std::vector<std::string> out;
  while (select.step())
    out.push_back(select.text(0));
  return out;
}

TEST(StoreLists, EachListIsTheExactArrayInItsKeyOrder) {
  for (Case& test : cases()) {
    SCOPED_TRACE(test.name);
    Names names = namesOf(test.callers);
    DayListTexts texts = dayListTexts(test.day, names.quoted, names.rank);
    for (std::size_t k = 0; k < dayListCount; ++k)
      EXPECT_EQ(texts[k], test.texts[k]) << dayListViews[k].column;
  }
}

TEST(StoreLists, SqliteReadsBackEveryNameAndNumber) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
  StoreHandle db(raw);
  for (Case& test : cases()) {
    SCOPED_TRACE(test.name);
    Names names = namesOf(test.callers);
    DayListTexts texts = dayListTexts(test.day, names.quoted, names.rank);
    StoreStatement valid(db.get(), "SELECT json_valid(?)");
    for (const std::string& text : texts) {
      ASSERT_TRUE(valid.bind(1, text).step());
      EXPECT_EQ(valid.integer(0), 1) << text;
      // Steps past the only row, so that the query has run to its end before the next text is
      // bound.
      valid.step();
    }
    std::vector<std::string> newUsers = elements(db.get(), texts[3]);
    EXPECT_EQ(newUsers, test.day.newUserNames);
    // The day holds numbers in any order while the text lists names by rank, so the expected names
    // are looked up and sorted by bytes.
    std::vector<std::string> leftOut;
    for (std::uint32_t caller : test.day.leftOutCallers)
      leftOut.push_back(test.callers[caller]);
    std::sort(leftOut.begin(), leftOut.end());
    EXPECT_EQ(elements(db.get(), texts[5]), leftOut);
    // Each caller's name, calls, minutes and pages, as the day has them.
    std::vector<std::string> callers;
    StoreStatement fields(db.get(),
                          "SELECT json_extract(e.value, '$[0]') || ' ' || json_extract(e.value, "
                          "'$[1]') || ' ' || json_extract(e.value, '$[2]') || ' ' || "
                          "json_extract(e.value, '$[7]') FROM json_each(?) AS e ORDER BY e.key");
    fields.bind(1, texts[2]);
    while (fields.step())
      callers.push_back(fields.text(0));
    std::vector<std::string> expected;
    for (const CallerDay& caller : test.day.callers)
      expected.push_back(test.callers[caller.caller] + " " + std::to_string(caller.figures.calls) +
                         " " + std::to_string(caller.figures.minutes) + " " +
                         std::to_string(caller.figures.pages));
    // Sorting the joined lines gives the order of the names because the callers of a case differ
    // in their first byte, so the figures behind the names never decide.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(callers, expected);
  }
}

}  // namespace
