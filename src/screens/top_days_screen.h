// The top-days screen file: the busiest days since the history began.
#pragma once

#include <cstdint>

#include "history/top_days_file.h"
#include "platform/atomic_file.h"

// Writes the list of `topDays` for node `nodeNumber` to `path`, replacing
// any older file whole; `error` tells what failed.
ReplaceStatus writeTopDaysScreen(const char* path, std::int16_t nodeNumber,
                                 const TopDaysFile& topDays, FileError& error);
