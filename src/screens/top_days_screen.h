// The top-days screen file: the busiest days since the history began.
#pragma once

#include "driver/configuration.h"
#include "screens/screen_status.h"
#include "screens/top_days.h"

// Writes outputDir + topDaysScreenName, replacing any older file whole.
ScreenStatus writeTopDaysScreen(const Configuration& config, const TopDaysFile& topDays);
