#include "log/day_blocks.h"

#include <cstdint>
#include <cstring>

#include "log/day_statistics.h"
#include "log/log_format.h"

namespace {

// The day whose date text begins at column 6, or -1.
int dayOfDateLine(DayBlocks& blocks, const char* text, std::size_t length) {
  const char* date = text + eventColumn;
  std::size_t rest = length - eventColumn;
  if (blocks.lastDateLength > 0 && rest >= blocks.lastDateLength &&
      std::memcmp(date, blocks.lastDateText, blocks.lastDateLength) == 0)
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

void closeBlocks(DayBlocks& blocks) {
  settleGroup(blocks);
  for (int i = 0; i < blocks.openCount; ++i)
    blocks.days[blocks.open[i]].inBlock = false;
  blocks.openCount = 0;
  blocks.groupCount = 0;
}

// Every open day takes this login: the days opened since the last one join
// the group, whose records are first brought up to date.
void takeLogin(DayBlocks& blocks, const char* text) {
  if (blocks.openCount > blocks.groupCount) {
    settleGroup(blocks);
    blocks.groupCount = blocks.openCount;
  }
  blocks.groupLogin = parseClock(text);
}

void takeLogout(DayBlocks& blocks, const char* text) {
  ClockTime time = parseClock(text);
  if (blocks.groupCount > 0)
    blocks.owed = alsoOwed(blocks.owed, minutesBetween(blocks.groupLogin, time));
  for (int i = blocks.groupCount; i < blocks.openCount; ++i) {
    DayRecord& record = blocks.days[blocks.open[i]];
    if (record.haveLogin)
      addMinutes(record.onlineMinutes, minutesBetween(record.loginTime, time));
  }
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

bool isConnectRead(const char* text, std::size_t length) {
  return hasText(text, length, connectText);
}

// Every rule that can change a day's minutes looks at column 6, and each
// wants a different first character there, so one test of that character
// settles most reads.
void examineDayRead(DayBlocks& blocks, const char* text, std::size_t length) {
  bool connect = false;
  if (length > eventColumn) {
    char c = text[eventColumn];
    static_assert(loginText.text[0] == logoutText.text[0]);
    if (c == connectText.text[0]) {
      connect = isConnectRead(text, length);
    } else if (c == blockEndText.text[0]) {
      if (blocks.openCount > 0 && hasText(text, length, blockEndText))
        closeBlocks(blocks);
    } else if (c == loginText.text[0]) {
      if (blocks.openCount > 0) {
        if (hasText(text, length, loginText))
          takeLogin(blocks, text);
        else if (hasText(text, length, logoutText))
          takeLogout(blocks, text);
      }
    } else if (blocks.lastWasConnect && mayStartDateText(c)) {
      int day = dayOfDateLine(blocks, text, length);
      if (day >= 0)
        openBlock(blocks, day);
    }
  }
  blocks.lastWasConnect = connect;
}
