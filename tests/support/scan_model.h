// A literal reference of the daily log scan, for the tests only.
//
// It does everything the slow, obvious way: one DOS text read at a time, a
// window of ten copied lines shifted after every read, every event row tested
// in turn.  The real scanner must agree with it on every log.
#pragma once

#include <string>

#include "log/day_statistics.h"

// Scans the log `bytes` for the session blocks headed by `dateText` and
// returns the figures (busyPercent left 0).
DayStatistics modelScan(const std::string& bytes, const std::string& dateText);
