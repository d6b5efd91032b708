// The session blocks of every day at once, as a backfill needs them: for
// each day D, exactly the online minutes a daily scan with yesterday = D
// would count.  Each day keeps its own block state and its own login time,
// since blocks of several days can be open together (a block runs until a
// line of dashes, whatever other days' lines come in between).
#pragma once

#include <cstddef>
#include <cstdint>

#include "log/block_rules.h"
#include "log/date_line.h"
#include "log/log_format.h"
#include "log/session_time.h"

struct DayRecord {
  std::int16_t onlineMinutes;
  LatestLogin login;
  bool inBlock;
  bool hasBlock;  // at least one block of the day was opened
};

// Indexed by day number.  Large, so kept in static storage by its owner.
//
// The open blocks are the login group, the days open when the last
// "Login:" line came (they share its time and the minutes owed since), and
// after it the days opened since then, each kept up to date by itself.  A
// log whose blocks stay open for long (lines of dashes missing) would
// otherwise cost every login and logout once for each open day.
struct DayBlocks {
  DayRecord days[calendarDayCount];
  std::int32_t open[calendarDayCount];  // day numbers: the login group first
  int openCount;
  int groupCount;  // open[0 .. groupCount) is the login group
  ClockTime groupLogin;
  // Owed by every day of the group since its records were brought up to
  // date, as one function of a day's total, so that one logout costs the
  // same however many days it counts for.
  MinuteSum owed;
  bool lastWasConnect;  // the previous read is a CONNECT line
  int lowestDay;        // the range of days with a block; lowestDay > highestDay when none
  int highestDay;
  DateLineCache dateLines;
};

// Empties `blocks` for a new scan, touching only what the last scan used.
void resetDayBlocks(DayBlocks& blocks);

// Brings the records of the days still open up to date, at the end of the
// log.  Until then a record of the login group may lag behind.
void finishDayBlocks(DayBlocks& blocks);

// What examineDayRead does to the blocks, for the lines whose text it has
// checked: close every open block; take a login or a logout at the time
// stamp of `line` (read there: a time handed over went through memory
// byte by byte, and the call waited for it); open the block of the day
// that a read after a CONNECT line opens, if any.
void closeDayBlocks(DayBlocks& blocks);
void takeDayLogin(DayBlocks& blocks, const char* line);
void takeDayLogout(DayBlocks& blocks, const char* line);
void openDayOfDateLine(DayBlocks& blocks, const char* text, std::size_t length);

// Applies the block rules and the login and logout rows to one read of the
// log: `text` holds its `length` characters (up to any byte 0).  The last
// character may be the carriage return of a CR LF line end taken raw, in
// place of the line feed: no rule looks at either.  Every rule that can
// change a day's minutes looks at column 6, and each wants a different
// first character there, so one test of that character settles most reads.
// Inline, so that the scans test the texts in place.
inline void examineDayRead(DayBlocks& blocks, const char* text, std::size_t length) {
  bool connect = false;
  if (length > eventColumn) {
    char c = text[eventColumn];
    static_assert(loginText.text[0] == logoutText.text[0]);
    if (c == connectText.text[0]) {
      connect = isConnectLine(text, length);
    } else if (c == blockEndText.text[0]) {
      if (blocks.openCount > 0 && closesBlocks(text, length))
        closeDayBlocks(blocks);
    } else if (c == loginText.text[0]) {
      if (blocks.openCount > 0) {
        if (hasText(text, length, loginText))
          takeDayLogin(blocks, text);
        else if (hasText(text, length, logoutText))
          takeDayLogout(blocks, text);
      }
    } else if (blocks.lastWasConnect && mayStartDateText(c)) {
      openDayOfDateLine(blocks, text, length);
    }
  }
  blocks.lastWasConnect = connect;
}
