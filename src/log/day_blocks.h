// The session blocks of every day at once, as a backfill needs them: for
// each day D, exactly the online minutes a daily scan with yesterday = D
// would count.  Each day keeps its own block state and its own login time,
// since blocks of several days can be open together (a block runs until a
// line of dashes, whatever other days' lines come in between).
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/calendar.h"
#include "log/session_time.h"

struct DayRecord {
  std::int16_t onlineMinutes;
  ClockTime loginTime;
  bool haveLogin;  // a "Login:" line has been met in one of the day's blocks
  bool inBlock;
  bool hasBlock;  // at least one block of the day was opened
};

// Indexed by day number.  Large, so kept in static storage by its owner.
struct DayBlocks {
  DayRecord days[calendarDayCount];
  std::int32_t open[calendarDayCount];  // day numbers of the open blocks
  int openCount;
  bool lastWasConnect;  // the previous read has "CONNECT" at column 6
  int lowestDay;        // the range of days with a block; lowestDay > highestDay when none
  int highestDay;
  // The last date line's text and day, so that a block's date is parsed once.
  char lastDateText[dateTextSize];
  std::size_t lastDateLength;
  int lastDateDay;
};

// Empties `blocks` for a new scan, touching only what the last scan used.
void resetDayBlocks(DayBlocks& blocks);

// Applies the block rules and the login and logout rows to one read of the
// log: `text` holds its `length` characters (up to any byte 0).  The last
// character may be the carriage return of a CR LF line end taken raw, in
// place of the line feed: no rule looks at either.
void examineDayRead(DayBlocks& blocks, const char* text, std::size_t length);
