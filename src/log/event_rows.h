// The events of a session block that the day's figures count, with the
// texts by which the log names them.  Inside a block every line is tested
// against every row, in this order, and each row that matches takes effect:
//   "Login:"            the login's connect speed, and its time
//   the plain rows      one each to a counter, in the order of the table
//   "Remote is using"   an IEMSI login, unless two reads back said so too
//   " message " and " entered" anywhere in the line: a message entered
//   "New user,"         a new user, named on the line before
//   "Logout: "          the minutes since the login
// "Login:" and "Logout: " stand in log_format.h, since the block scans
// look for them too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "log/day_statistics.h"
#include "log/log_format.h"

// A text at the event column that adds one to a counter of the day.
struct EventRow {
  LogText text;
  std::int16_t DayStatistics::*counter;
};

inline constexpr EventRow plainEventRows[] = {
    {logText("Chat request"), &DayStatistics::sysopPages},
    {logText("Paged, not"), &DayStatistics::sysopPages},
    {logText("Uploaded: "), &DayStatistics::uploads},
    {logText("Downloaded: "), &DayStatistics::downloads},
    {logText("Chat with SysOp"), &DayStatistics::sysopChats},
    {logText("Chatting with SysOp"), &DayStatistics::sysopChats},
    {logText("Opened door"), &DayStatistics::doorsOpened},
    {logText("New files checked"), &DayStatistics::newFileChecks},
};

// At the event column, counted in iemsiLogins, unless the read this many
// before it says so too: one IEMSI session may log the line twice.
constexpr LogText iemsiText = logText("Remote is using");
constexpr int iemsiRepeatBack = 2;
// Anywhere in the line, in either order: counted in messagesEntered.
constexpr LogText messageText = logText(" message ");
constexpr LogText enteredText = logText(" entered");
// At the event column, counted in newUsers; the line before names the user.
constexpr LogText newUserText = logText("New user,");

// Where the new user's name stands in the read before a "New user," line,
// of `length` characters: after "Login: ", up to the read's last
// character, its line end, which is left out.  Empty when the read is no
// longer than that.
struct NameSpan {
  std::size_t begin;
  std::size_t end;
};

constexpr NameSpan newUserNameSpan(std::size_t length) {
  std::size_t end = length > 0 ? length - 1 : 0;
  return NameSpan{nameColumn < end ? nameColumn : end, end};
}
