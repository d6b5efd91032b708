// The top-days screen file: the busiest days since the history began.
#pragma once

#include <cstdint>

#include "history/top_days_file.h"
#include "platform/atomic_file.h"

// The title above the list and one line of it, as printf formats: the
// writer prints them, and topDaysScreenDays reads them back by the same
// formats.  Each "\n" is a CR LF in the file.
inline constexpr char topDaysTitleFormat[] =
    "The most active days since %02d.%02d.%02d are:\n\033[1m\033[36m\n";
inline constexpr char topDaysRowFormat[] =
    "           %2d. %02d.%02d.%02d - %4d minutes = %2d%% of open hours\n";

// Writes the list of `topDays` for node `nodeNumber` to `path`, replacing
// any older file whole; `error` tells what failed.
ReplaceStatus writeTopDaysScreen(const char* path, std::int16_t nodeNumber,
                                 const TopDaysFile& topDays, FileError& error);
