/*
 * Keeps each day's online minutes while blocks of several days are open together. Logouts go into
 * one pending sum for the days sharing the latest login, and reach their records only when the
 * group grows, the blocks close or the log ends. Days opened since that login are counted
 * directly.
 */
#include "log/day_blocks.h"

#include "log/day_statistics.h"

namespace {

// Brings the login group's records up to date.
void settleGroup(DayBlocks& blocks) {
  for (int i = 0; i < blocks.groupCount; ++i) {
    DayRecord& record = blocks.days[blocks.open[i]];
    record.onlineMinutes = applyMinutes(blocks.owed, record.onlineMinutes);
    record.login = loginAt(blocks.groupLogin);
  }
  blocks.owed = noMinutes;
}

void openBlock(DayBlocks& blocks, int day) {
  DayRecord& record = blocks.days[day];
  // A second date line for a day already open must not list it twice in `open`.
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
  blocks.owed = noMinutes;
  blocks.lastWasConnect = false;
  blocks.lowestDay = calendarDayCount;
  blocks.highestDay = -1;
  forgetDateLines(blocks.dateLines);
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
void takeDayLogin(DayBlocks& blocks, const char* line) {
  ClockTime time = parseClock(line);
  if (blocks.openCount > blocks.groupCount) {
    // Settled before groupCount grows and groupLogin changes, since the owed minutes belong to the
    // earlier members only: with 2 in the group and 3 open, the third day gets none.
    settleGroup(blocks);
    blocks.groupCount = blocks.openCount;
  }
  blocks.groupLogin = time;
}

void takeDayLogout(DayBlocks& blocks, const char* line) {
  ClockTime time = parseClock(line);
  if (blocks.groupCount > 0)
    blocks.owed = owedAfterLogout(blocks.owed, minutesBetween(blocks.groupLogin, time));
  // These days have seen no login since they opened, so each counts from the one its record kept
  // from an earlier block, if any.
  for (int i = blocks.groupCount; i < blocks.openCount; ++i) {
    DayRecord& record = blocks.days[blocks.open[i]];
    addLogoutMinutes(record.onlineMinutes, record.login, time);
  }
}

void openDayOfDateLine(DayBlocks& blocks, const char* text, std::size_t length) {
  int day = dayOpenedBy(blocks.dateLines, text, length);
  if (day >= 0)
    openBlock(blocks, day);
}
