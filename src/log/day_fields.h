// Every number of DayStatistics, listed once, in the record's order and by
// the record's own names.  Whatever has to go through all of the day's
// figures (comparing two records, filling one from raw bytes, writing one
// out with its field names as keys or column headings) walks this table, so
// that a counter added to the record cannot be left out of it unnoticed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "log/day_statistics.h"

// One field of the record: a single counter, or loginsBySpeed's one value
// per connect speed (indexed like ConnectSpeedTable).
struct DayField {
  const char* name;
  std::int16_t DayStatistics::*counter;                       // null for the per-speed field
  std::int16_t (DayStatistics::*bySpeed)[connectSpeedCount];  // null for a single counter
};

constexpr DayField dayField(const char* name, std::int16_t DayStatistics::*counter) {
  return DayField{name, counter, nullptr};
}

constexpr DayField dayField(const char* name,
                            std::int16_t (DayStatistics::*bySpeed)[connectSpeedCount]) {
  return DayField{name, nullptr, bySpeed};
}

// The name is the member's own, spelled out by the preprocessor, so the two
// cannot drift apart.
#define KELBRO_DAY_FIELD(member) dayField(#member, &DayStatistics::member)

inline constexpr DayField dayFields[] = {
    KELBRO_DAY_FIELD(onlineMinutes),   KELBRO_DAY_FIELD(downloads),
    KELBRO_DAY_FIELD(uploads),         KELBRO_DAY_FIELD(newFileChecks),
    KELBRO_DAY_FIELD(loginsBySpeed),   KELBRO_DAY_FIELD(logins),
    KELBRO_DAY_FIELD(sysopPages),      KELBRO_DAY_FIELD(sysopChats),
    KELBRO_DAY_FIELD(messagesEntered), KELBRO_DAY_FIELD(newUsers),
    KELBRO_DAY_FIELD(doorsOpened),     KELBRO_DAY_FIELD(iemsiLogins),
    KELBRO_DAY_FIELD(busyPercent),
};

#undef KELBRO_DAY_FIELD

constexpr int dayFieldCount = static_cast<int>(sizeof dayFields / sizeof dayFields[0]);

// The record's one field that is not a number: the new users' names, which
// follow the numbers.
inline constexpr char newUserNamesField[] = "newUserNames";

// How many values the field holds: 1, or one per connect speed.
constexpr int fieldValueCount(const DayField& field) {
  return field.counter != nullptr ? 1 : connectSpeedCount;
}

// Value `index` (0 for a single counter) of the field in `stats`.
inline std::int16_t& fieldValue(DayStatistics& stats, const DayField& field, int index) {
  return field.counter != nullptr ? stats.*field.counter : (stats.*field.bySpeed)[index];
}

inline std::int16_t fieldValue(const DayStatistics& stats, const DayField& field, int index) {
  return field.counter != nullptr ? stats.*field.counter : (stats.*field.bySpeed)[index];
}

namespace dayFieldsCheck {

constexpr std::size_t listedBytes() {
  std::size_t bytes = 0;
  for (const DayField& field : dayFields)
    bytes += static_cast<std::size_t>(fieldValueCount(field)) * sizeof(std::int16_t);
  return bytes;
}

constexpr bool eachMemberOnce() {
  for (int i = 0; i < dayFieldCount; ++i)
    for (int j = i + 1; j < dayFieldCount; ++j)
      if ((dayFields[i].counter != nullptr && dayFields[i].counter == dayFields[j].counter) ||
          (dayFields[i].bySpeed != nullptr && dayFields[i].bySpeed == dayFields[j].bySpeed))
        return false;
  return true;
}

}  // namespace dayFieldsCheck

// A member added to DayStatistics without its row here makes the listed
// bytes fall short of the record; one listed twice is caught by the second
// check.  (The order of the rows is checked by day_fields_test.)
static_assert(dayFieldsCheck::listedBytes() + sizeof(DayStatistics::newUserNames) ==
                  sizeof(DayStatistics),
              "every number of DayStatistics is a 16-bit value with its row in dayFields");
static_assert(dayFieldsCheck::eachMemberOnce(), "each member of DayStatistics has one row");
