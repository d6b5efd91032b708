/*
 * Builds a history record by placing each number at its fixed offset, and turns the encoder's
 * output into a string to hold against it.
 */
#include "support/history_bytes.h"

namespace {

void putDate(std::string& bytes, std::size_t at, CalendarDate date) {
  bytes[at] = static_cast<char>(date.day);
  bytes[at + 1] = static_cast<char>(date.month);
  bytes[at + 2] = static_cast<char>(date.year);
}

// Low byte first: 300 is stored as 0x2C, 0x01.
void putInt16(std::string& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

std::string historyBytes(CalendarDate firstDate, CalendarDate lastRunDate,
                         std::initializer_list<HistoryEntry> entries) {
  // Two dates take bytes 0 to 5, ten minutes start at 6, ten percentages at 26 and ten dates at
  // 46, and 46 + 30 is 76. More than ten entries would overrun these places.
  std::string bytes(76, '\0');
  putDate(bytes, 0, firstDate);
  putDate(bytes, 3, lastRunDate);
  std::size_t k = 0;
  for (const HistoryEntry& entry : entries) {
    putInt16(bytes, 6 + 2 * k, entry.minutes);
    putInt16(bytes, 26 + 2 * k, entry.busyPercent);
    putDate(bytes, 46 + 3 * k, entry.date);
    ++k;
  }
  return bytes;
}

std::string encodedBytes(const TopDaysFile& topDays) {
  unsigned char bytes[topDaysFileSize];
  encodeTopDays(topDays, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}
