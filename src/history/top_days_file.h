// The node's history of its ten busiest days as one 76-byte record, and its
// bytes in the file: fields at fixed offsets, integers little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/calendar.h"

constexpr int topDaysCount = 10;
constexpr std::size_t topDaysFileSize = 76;

struct TopDaysFile {
  CalendarDate firstDate;
  CalendarDate lastRunDate;
  std::int16_t minutes[topDaysCount];
  std::int16_t busyPercent[topDaysCount];
  CalendarDate dates[topDaysCount];
};

void encodeTopDays(const TopDaysFile& topDays, unsigned char (&bytes)[topDaysFileSize]);
TopDaysFile decodeTopDays(const unsigned char (&bytes)[topDaysFileSize]);
