// Readable reports for scan tests: how two sets of figures differ, and a log
// with its control bytes spelled out.
#pragma once

#include <cstddef>
#include <string>

#include "log/day_statistics.h"

// One line per field that differs ("downloads: expected 3, got 2"); empty
// when every field, names included, is the same.
std::string statisticsDifferences(const DayStatistics& expected, const DayStatistics& actual);

// The log line by line, each with its byte offset, CR shown as \r, LF as \n,
// and other control bytes as \xNN.  Stops after about `limit` characters.
std::string printableLog(const std::string& bytes, std::size_t limit = 20000);
