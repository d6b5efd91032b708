/*
 * Turns a history record into its 76 file bytes and back. Encoding and decoding share the same
 * offsets and use mirrored helpers for dates and integers, so the two must change together.
 * Neither checks a value: whatever bytes come in become a record.
 */
#include "history/top_days_file.h"

namespace {

// Offsets of the fields in the file.
constexpr std::size_t firstDateAt = 0;
// Each offset is the one before plus the size of its field: two dates of 3 bytes, then 6 + 10 * 2
// = 26, 26 + 10 * 2 = 46, and 46 + 10 * 3 = 76, the file size.
constexpr std::size_t lastRunDateAt = 3;
constexpr std::size_t minutesAt = 6;
constexpr std::size_t busyPercentAt = 26;
constexpr std::size_t datesAt = 46;

void putDate(unsigned char* at, CalendarDate date) {
  at[0] = date.day;
  at[1] = date.month;
  at[2] = date.year;
}

CalendarDate getDate(const unsigned char* at) { return CalendarDate{at[0], at[1], at[2]}; }

// Little-endian two's complement, whatever the host's byte order.
void putInt16(unsigned char* at, std::int16_t value) {
  std::uint16_t bits = static_cast<std::uint16_t>(value);
  at[0] = static_cast<unsigned char>(bits & 0xFF);
  at[1] = static_cast<unsigned char>(bits >> 8);
}

std::int16_t getInt16(const unsigned char* at) {
  // The bytes 0xFE, 0xFF join to 0xFFFE, which the outer cast turns into -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

}  // namespace

void encodeTopDays(const TopDaysFile& topDays, unsigned char (&bytes)[topDaysFileSize]) {
  putDate(bytes + firstDateAt, topDays.firstDate);
  putDate(bytes + lastRunDateAt, topDays.lastRunDate);
  for (int k = 0; k < topDaysCount; ++k) {
    putInt16(bytes + minutesAt + 2 * k, topDays.minutes[k]);
    putInt16(bytes + busyPercentAt + 2 * k, topDays.busyPercent[k]);
    putDate(bytes + datesAt + 3 * k, topDays.dates[k]);
  }
}

TopDaysFile decodeTopDays(const unsigned char (&bytes)[topDaysFileSize]) {
  // Starts without values, as every field is set below.
  TopDaysFile topDays;
  topDays.firstDate = getDate(bytes + firstDateAt);
  topDays.lastRunDate = getDate(bytes + lastRunDateAt);
  for (int k = 0; k < topDaysCount; ++k) {
    topDays.minutes[k] = getInt16(bytes + minutesAt + 2 * k);
    topDays.busyPercent[k] = getInt16(bytes + busyPercentAt + 2 * k);
    topDays.dates[k] = getDate(bytes + datesAt + 3 * k);
  }
  return topDays;
}
