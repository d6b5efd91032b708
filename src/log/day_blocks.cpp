#include "log/day_blocks.h"

#include <cstring>

#include "log/day_statistics.h"

namespace {

constexpr std::size_t eventColumn = 6;

template <std::size_t N>
bool hasAt(const char* text, std::size_t length, const char (&pattern)[N]) {
  return length >= eventColumn + N - 1 && std::memcmp(text + eventColumn, pattern, N - 1) == 0;
}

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
  for (int i = 0; i < blocks.openCount; ++i)
    blocks.days[blocks.open[i]].inBlock = false;
  blocks.openCount = 0;
}

void takeLogin(DayBlocks& blocks, const char* text) {
  ClockTime time = parseClock(text);
  for (int i = 0; i < blocks.openCount; ++i) {
    DayRecord& record = blocks.days[blocks.open[i]];
    record.loginTime = time;
    record.haveLogin = true;
  }
}

void takeLogout(DayBlocks& blocks, const char* text) {
  ClockTime time = parseClock(text);
  for (int i = 0; i < blocks.openCount; ++i) {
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
  blocks.lastWasConnect = false;
  blocks.lowestDay = calendarDayCount;
  blocks.highestDay = -1;
  blocks.lastDateLength = 0;
  blocks.lastDateDay = -1;
}

// Every rule that can change a day's minutes looks at column 6, and each
// wants a different first character there, so one test of that character
// settles most reads.
void examineDayRead(DayBlocks& blocks, const char* text, std::size_t length) {
  bool connect = false;
  if (length > eventColumn) {
    char c = text[eventColumn];
    if (c == 'C') {
      connect = hasAt(text, length, "CONNECT");
    } else if (c == '-') {
      if (blocks.openCount > 0 && hasAt(text, length, "----------------"))
        closeBlocks(blocks);
    } else if (c == 'L') {
      if (blocks.openCount > 0) {
        if (hasAt(text, length, "Login:"))
          takeLogin(blocks, text);
        else if (hasAt(text, length, "Logout: "))
          takeLogout(blocks, text);
      }
    } else if (blocks.lastWasConnect && c >= '1' && c <= '9') {
      int day = dayOfDateLine(blocks, text, length);
      if (day >= 0)
        openBlock(blocks, day);
    }
  }
  blocks.lastWasConnect = connect;
}
