// The daily statistics screen file: yesterday's figures for the callers.
#pragma once

#include <cstdint>

#include "log/day_statistics.h"
#include "platform/atomic_file.h"

// Writes the screen of `stats` for node `nodeNumber`, open `openHours` a
// day, to `path`, replacing any older file whole; `error` tells what failed.
ReplaceStatus writeDailyScreen(const char* path, std::int16_t nodeNumber, std::int8_t openHours,
                               const DayStatistics& stats, FileError& error);
