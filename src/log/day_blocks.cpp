#include "log/day_blocks.h"

#include <cstdint>
#include <cstring>

#include "log/day_statistics.h"

namespace {

std::uint64_t wordAt(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Whether the n bytes at a and at b are the same, compared a word at a
// time: a date text is longer than one.
bool sameBytes(const char* a, const char* b, std::size_t n) {
  constexpr std::size_t w = sizeof(std::uint64_t);
  if (n < w)
    return std::memcmp(a, b, n) == 0;
  for (std::size_t i = 0; i + w < n; i += w) {
    if (wordAt(a + i) != wordAt(b + i))
      return false;
  }
  return wordAt(a + n - w) == wordAt(b + n - w);
}

// The day whose date text begins at column 6, or -1.  The days of a log
// come one after another, so most date lines repeat the last one's date.
int dayOfDateLine(DayBlocks& blocks, const char* text, std::size_t length) {
  const char* date = text + eventColumn;
  std::size_t rest = length - eventColumn;
  if (blocks.lastDateLength > 0 && rest >= blocks.lastDateLength &&
      sameBytes(date, blocks.lastDateText, blocks.lastDateLength))
    return blocks.lastDateDay;
  CalendarDate found;
  if (!readDateText(date, rest, found))
    return -1;
  formatDateText(found, blocks.lastDateText);
  blocks.lastDateLength = std::strlen(blocks.lastDateText);
  blocks.lastDateDay = dayNumber(found);
  return blocks.lastDateDay;
}

constexpr OwedMinutes nothingOwed{0, INT16_MIN, INT16_MAX};

// The function of `owed` followed by a saturating addition of `minutes`.
OwedMinutes alsoOwed(OwedMinutes owed, int minutes) {
  std::int64_t low = owed.low + minutes;
  std::int64_t high = owed.high + minutes;
  return OwedMinutes{owed.shift + minutes, low < INT16_MIN ? INT16_MIN : low,
                     high > INT16_MAX ? INT16_MAX : (high < INT16_MIN ? INT16_MIN : high)};
}

std::int16_t payOwed(OwedMinutes owed, std::int16_t total) {
  std::int64_t value = total + owed.shift;
  if (value < owed.low)
    value = owed.low;
  if (value > owed.high)
    value = owed.high;
  return static_cast<std::int16_t>(value);
}

// Brings the login group's records up to date.
void settleGroup(DayBlocks& blocks) {
  for (int i = 0; i < blocks.groupCount; ++i) {
    DayRecord& record = blocks.days[blocks.open[i]];
    record.onlineMinutes = payOwed(blocks.owed, record.onlineMinutes);
    record.loginTime = blocks.groupLogin;
    record.haveLogin = true;
  }
  blocks.owed = nothingOwed;
}

void openBlock(DayBlocks& blocks, int day) {
  DayRecord& record = blocks.days[day];
  if (record.inBlock)
    return;
  record.inBlock = true;
  record.hasBlock = true;
  blocks.open[blocks.openCount++] = day;
  if (day < blocks.lowestDay)
    blocks.lowestDay = day;
  if (day > blocks.highestDay)
    blocks.highestDay = day;
}

}  // namespace

void resetDayBlocks(DayBlocks& blocks) {
  for (int day = blocks.lowestDay; day <= blocks.highestDay; ++day)
    blocks.days[day] = DayRecord{};
  blocks.openCount = 0;
  blocks.groupCount = 0;
  blocks.groupLogin = ClockTime{};
  blocks.owed = nothingOwed;
  blocks.lastWasConnect = false;
  blocks.lowestDay = calendarDayCount;
  blocks.highestDay = -1;
  blocks.lastDateLength = 0;
  blocks.lastDateDay = -1;
}

void finishDayBlocks(DayBlocks& blocks) { settleGroup(blocks); }

void closeDayBlocks(DayBlocks& blocks) {
  settleGroup(blocks);
  for (int i = 0; i < blocks.openCount; ++i)
    blocks.days[blocks.open[i]].inBlock = false;
  blocks.openCount = 0;
  blocks.groupCount = 0;
}

// Every open day takes this login: the days opened since the last one join
// the group, whose records are first brought up to date.
void takeDayLogin(DayBlocks& blocks, ClockTime time) {
  if (blocks.openCount > blocks.groupCount) {
    settleGroup(blocks);
    blocks.groupCount = blocks.openCount;
  }
  blocks.groupLogin = time;
}

void takeDayLogout(DayBlocks& blocks, ClockTime time) {
  if (blocks.groupCount > 0)
    blocks.owed = alsoOwed(blocks.owed, minutesBetween(blocks.groupLogin, time));
  for (int i = blocks.groupCount; i < blocks.openCount; ++i) {
    DayRecord& record = blocks.days[blocks.open[i]];
    if (record.haveLogin)
      addMinutes(record.onlineMinutes, minutesBetween(record.loginTime, time));
  }
}

void openDayOfDateLine(DayBlocks& blocks, const char* text, std::size_t length) {
  int day = dayOfDateLine(blocks, text, length);
  if (day >= 0)
    openBlock(blocks, day);
}
