// The bytes of a node's history file, written by hand from the file's layout
// rather than by the program's own encoder, so that a test of the history
// never checks the encoder against itself.
#pragma once

#include <initializer_list>
#include <string>

#include "core/calendar.h"
#include "history/top_days_file.h"

struct HistoryEntry {
  int minutes;
  int busyPercent;
  CalendarDate date;
};

// 76 bytes: firstDate, lastRunDate, then the entries in list order, the
// rest of the ten empty.
std::string historyBytes(CalendarDate firstDate, CalendarDate lastRunDate,
                         std::initializer_list<HistoryEntry> entries = {});

// The bytes the program's encoder writes for `topDays`, for comparing
// records whole.
std::string encodedBytes(const TopDaysFile& topDays);
