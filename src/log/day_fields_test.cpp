#include "log/day_fields.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

std::size_t offsetIn(const DayStatistics& stats, const std::int16_t& value) {
  return static_cast<std::size_t>(reinterpret_cast<const char*>(&value) -
                                  reinterpret_cast<const char*>(&stats));
}

// The table's sizes are checked when it compiles; here its order: each row
// starts where the one before it ends, from the record's first byte to its
// names, so a walk of the table is a walk of the record.
TEST(DayFields, RowsFollowTheRecordWithoutGaps) {
  DayStatistics stats{};
  std::size_t expected = 0;
  for (const DayField& field : dayFields) {
    SCOPED_TRACE(field.name);
    for (int i = 0; i < fieldValueCount(field); ++i) {
      EXPECT_EQ(offsetIn(stats, fieldValue(stats, field, i)), expected);
      expected += sizeof(std::int16_t);
    }
  }
  EXPECT_EQ(expected, offsetof(DayStatistics, newUserNames));
}

}  // namespace
