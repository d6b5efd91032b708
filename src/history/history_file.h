// Reading and replacing a node's history file, given its path.
#pragma once

#include "history/top_days_file.h"
#include "platform/atomic_file.h"

enum class HistoryRead {
  absent,   // there is no history yet; `topDays` is all zero
  read,     // `topDays` holds the file's first record
  damaged,  // the file is shorter than a record; it must be left as it is
  failed,   // the file is there but could not be read
};

// Reads the history at `path` into `topDays`; on `failed`, `error` tells
// what failed.
HistoryRead readTopDays(const char* path, TopDaysFile& topDays, FileError& error);

// Replaces the history whole with `topDays`; `error` tells what failed.
ReplaceStatus writeTopDays(const char* path, const TopDaysFile& topDays, FileError& error);
