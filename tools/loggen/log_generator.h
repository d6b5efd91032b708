// Realistic multi-day BBBS logs for the tests, the demo and the benchmark.
//
// A log is a run of days in calendar order that ends with `lastDay`: caller
// sessions (a "CONNECT" line, the day's date, the login, the caller's doings,
// the logout and a line of dashes), mailer sessions and system lines between
// them, CR LF line ends.  The same options always give the same bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "log/date_text.h"

struct LogGeneratorOptions {
  std::uint64_t seed = 1;
  // The log has exactly this many bytes.  Below the size of one day, the last
  // day keeps only those of its events that fit, perhaps no caller session.
  std::uint64_t targetBytes = 1 << 20;
  CalendarDate lastDay = {1, 1, 100};
  // Without them the last day still has its mailer and system lines, and
  // even its date at column 6, but no caller session opens on it.
  bool sessionsOnLastDay = true;
  // Above 0: the log holds exactly this many whole days, ending on lastDay,
  // and targetBytes does not count.
  int dayCount = 0;
};

// The whole log in memory.
std::string generateLog(const LogGeneratorOptions& options);

// Streams the log to `out` a day at a time.  False when a write fails.
bool writeLog(const LogGeneratorOptions& options, std::FILE* out);
