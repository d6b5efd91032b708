// The rules by which the session blocks of a day open and close, and what
// a login and a logout give the day, as every scan of the log applies
// them: the daily scan for yesterday alone, the backfill's and the
// report's scans for every day at once, and the report's last callers.
//
// A block of a day opens at its date line, a read right after a CONNECT
// line whose event column holds the day's date text, and closes at a line
// of dashes, which counts for no block.  A block that no line of dashes
// closes runs on, whatever days the lines that follow belong to.
// Inline: the scans test every read they look at with these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "log/date_line.h"
#include "log/day_statistics.h"
#include "log/log_format.h"
#include "log/session_time.h"

// A CONNECT line: "CONNECT" at the event column.  Only the read right
// after one can open a block, and a login looks back to one for its speed
// (connect_line.h).
inline bool isConnectLine(const char* text, std::size_t length) {
  return hasText(text, length, connectText);
}

// A line of dashes closes every block open at it.
inline bool closesBlocks(const char* text, std::size_t length) {
  return hasText(text, length, blockEndText);
}

// Whether a read may be a date line: the first character of a date text
// at its event column.  That one byte rules out most reads before a scan
// looks back for the CONNECT line before them.
inline bool mayBeDateLine(const char* text, std::size_t length) {
  return length > eventColumn && mayStartDateText(text[eventColumn]);
}

// The day whose block the read right after a CONNECT line opens: the day
// whose date text stands at its event column, or -1 for none.
inline int dayOpenedBy(DateLineCache& dates, const char* text, std::size_t length) {
  return mayBeDateLine(text, length) ? dayOfDateLine(dates, text, length) : -1;
}

// Whether the read right after a CONNECT line opens the block of the one
// day whose date text is the `dateLength` bytes at `dateText`.
inline bool opensBlockOf(const char* text, std::size_t length, const char* dateText,
                         std::size_t dateLength) {
  return textAt(text, length, dateText, dateLength, eventColumn);
}

// A day's latest "Login:" line in any of its blocks, which every logout
// of its blocks counts from until the next login.  It stays from one
// block of the day to the next.
struct LatestLogin {
  bool met;  // a login has come: `time` means something
  ClockTime time;
};

constexpr LatestLogin noLogin{false, ClockTime{}};

inline LatestLogin loginAt(ClockTime time) { return LatestLogin{true, time}; }

// What a "Logout: " line at `logout` adds to the online minutes of a day:
// the minutes since the day's latest login, and none before its first.
// The total stops at the ends of its 16 bits.
inline void addLogoutMinutes(std::int16_t& onlineMinutes, const LatestLogin& login,
                             ClockTime logout) {
  if (login.met)
    addMinutes(onlineMinutes, minutesBetween(login.time, logout));
}

// The same for days that owe their logouts together: what they owe after
// one more logout of `minutes`, as one function of each day's total.
inline MinuteSum owedAfterLogout(MinuteSum owed, std::int64_t minutes) {
  return composeMinutes(owed, minutesAdded(minutes));
}
