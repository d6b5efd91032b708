// The last callers of the board: each login the logs end with, newest
// first across the nodes, with when it came, its speed and its minutes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "log/session_time.h"
#include "platform/file_error.h"

struct LastCall {
  int node;
  int day;  // of the login: its block's, or the next for one after midnight
  ClockTime login;
  std::string name;  // as the log writes it after "Login:"
  bool hasSpeed;     // the connect line before the login gives one
  std::uint32_t speed;
  bool loggedOut;        // a "Logout: " line followed in the block
  std::int16_t minutes;  // from the login to that logout
};

// The last `count` logins of the log at `path` (node `node`), newest first:
// those of days up to `lastDay`, but for the callers named in `leftOut`.
// Only the log's tail is read, as much of it as these logins need.  False
// with `error` set when the log cannot be read.
bool lastCallsOfLog(const std::string& path, int node, std::size_t count, int lastDay,
                    const std::vector<std::string>& leftOut, std::vector<LastCall>& calls,
                    FileError& error);

// "HH:MM", the login's time as the log gives it; "??:??" for a time stamp
// that is no time of day.
std::string loginTimeText(const LastCall& call);

// Several nodes' lists as one, newest first, at most `count` of them.  Calls
// of the same minute keep their lists' order, the nodes in the order given.
std::vector<LastCall> newestFirst(const std::vector<std::vector<LastCall>>& lists,
                                  std::size_t count);
