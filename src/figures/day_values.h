// The numbers of DayStatistics as one flat list: value k of a day, walking
// dayFields in order, loginsBySpeed taking one value per connect speed.
// The scan of every day's figures keeps each day's numbers in this form, so
// that a day costs 64 bytes rather than a whole record with its names.
#pragma once

#include <cstdint>

#include "log/day_fields.h"
#include "log/day_statistics.h"

// dayFields holds 12 single counters and loginsBySpeed (day_values.cpp
// checks it).
constexpr int dayValueCount = 12 + connectSpeedCount;

// The value that holds `counter`, or that holds loginsBySpeed[speed].
int dayValueIndex(std::int16_t DayStatistics::*counter);
int speedValueIndex(int speed);

// The field of dayFields that value k belongs to, and its index there (0,
// or the speed's index in ConnectSpeedTable).
const DayField& dayValueField(int k);
int dayValueFieldIndex(int k);

// Value k of `stats`.
std::int16_t& dayValue(DayStatistics& stats, int k);
std::int16_t dayValue(const DayStatistics& stats, int k);
