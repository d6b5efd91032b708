// The daily statistics screen file: yesterday's figures for the callers.
#pragma once

#include "driver/configuration.h"
#include "log/day_statistics.h"
#include "screens/screen_status.h"

// Writes outputDir + dailyScreenName, replacing any older file whole.
ScreenStatus writeDailyScreen(const Configuration& config, const DayStatistics& stats);
