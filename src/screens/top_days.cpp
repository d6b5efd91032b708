/*
 * Keeps a ranked list of days by online minutes in a small binary file per node. updateTopDays
 * drives the rest: it reads and decodes the record, starts a new one if there is no file, stops if
 * yesterday was the last day entered, and otherwise ranks yesterday and replaces the file. A file
 * that is short or unreadable ends the run before anything is written. Ranking works on the record
 * in memory alone, so it needs no file.
 */
#include "screens/top_days.h"

#include <cstdio>

#include "platform/atomic_file.h"
#include "platform/file_system.h"

namespace {

// Offsets of the fields in the file.
constexpr std::size_t firstDateAt = 0;
constexpr std::size_t lastRunDateAt = 3;
// Two dates of 3 bytes end at 6; ten 2-byte values take each list to 26 and 46, and ten dates end
// at 76, the file size.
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
  // Shifting the unsigned bits keeps negative values exact: -3 becomes 0xFFFD, stored as FD FF.
  std::uint16_t bits = static_cast<std::uint16_t>(value);
  at[0] = static_cast<unsigned char>(bits & 0xFF);
  at[1] = static_cast<unsigned char>(bits >> 8);
}

std::int16_t getInt16(const unsigned char* at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

void moveEntry(TopDaysFile& topDays, int from, int to) {
  topDays.minutes[to] = topDays.minutes[from];
  topDays.busyPercent[to] = topDays.busyPercent[from];
  topDays.dates[to] = topDays.dates[from];
}

TopDaysFile newHistory(CalendarDate yesterday) {
  TopDaysFile topDays{};
  // lastRunDate stays zero: were it set here too, updateTopDays would take yesterday as already
  // entered and never write the new file.
  topDays.firstDate = yesterday;
  return topDays;
}

enum class ReadResult { read, absent, shortFile, failed };

// Reads until the record is full or the file ends: a read may return fewer
// bytes than asked for without being at the end.
ReadResult readRecord(const char* name, unsigned char (&bytes)[topDaysFileSize]) {
  FileInfo info;
  if (fsInspect(name, info) != 0)
    return ReadResult::failed;
  // Kept apart from a failure, because only a missing file lets updateTopDays begin a new history.
  if (!info.exists)
    return ReadResult::absent;
  if (info.isDirectory)
    return ReadResult::failed;
  int fd = fsOpenRead(name);
  if (fd < 0)
    return ReadResult::failed;
  std::size_t got = 0;
  bool failed = false;
  while (got < topDaysFileSize) {
    long n = fsRead(fd, bytes + got, topDaysFileSize - got);
    if (n < 0)
      failed = true;
    if (n <= 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  if (fsClose(fd) != 0)
    failed = true;
  if (failed)
    return ReadResult::failed;
  // An empty file counts as short, not as absent. Bytes past the record are never read.
  return got < topDaysFileSize ? ReadResult::shortFile : ReadResult::read;
}

}  // namespace

void topDaysFileName(std::int16_t nodeNumber, char (&name)[32]) {
  std::snprintf(name, sizeof name, "TOPDAY%02d.KEL", nodeNumber);
}

void encodeTopDays(const TopDaysFile& topDays, unsigned char (&bytes)[topDaysFileSize]) {
  putDate(bytes + firstDateAt, topDays.firstDate);
  putDate(bytes + lastRunDateAt, topDays.lastRunDate);
  // Fields are placed one by one, so padding inside the struct cannot reach the file, and together
  // they fill all 76 bytes.
  for (int k = 0; k < topDaysCount; ++k) {
    putInt16(bytes + minutesAt + 2 * k, topDays.minutes[k]);
    putInt16(bytes + busyPercentAt + 2 * k, topDays.busyPercent[k]);
    putDate(bytes + datesAt + 3 * k, topDays.dates[k]);
  }
}

TopDaysFile decodeTopDays(const unsigned char (&bytes)[topDaysFileSize]) {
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

void enterDay(TopDaysFile& topDays, CalendarDate yesterday, std::int16_t onlineMinutes,
              std::int16_t busyPercent) {
  // Runs from the busiest place down. With minutes 300, 200, 200, 0, a day of 200 passes the first
  // three and takes the fourth place. A day of 0 minutes is not fewer than an empty place, so it
  // is not listed.
  for (int i = 0; i < topDaysCount; ++i) {
    // The date comes first: a day run again (the clock set back) must not
    // take a second place above its own entry.
    if (sameDate(topDays.dates[i], yesterday))
      break;
    // Strictly fewer: on equal minutes the older day keeps its place.
    if (topDays.minutes[i] < onlineMinutes) {
      // Moves from the bottom up so that no entry is overwritten before it is copied. The tenth
      // drops out; when i is 9 nothing moves and the new day simply replaces it.
      for (int j = topDaysCount - 2; j >= i; --j)
        moveEntry(topDays, j, j + 1);
      topDays.minutes[i] = onlineMinutes;
      topDays.busyPercent[i] = busyPercent;
      topDays.dates[i] = yesterday;
      break;
    }
  }
  // Set even when the day earned no place, or a second run for it would not be recognised.
  topDays.lastRunDate = yesterday;
}

HistoryStatus readTopDays(const Configuration& config, TopDaysFile& topDays, bool& exists) {
  char name[32];
  topDaysFileName(config.nodeNumber, name);
  unsigned char bytes[topDaysFileSize];
  // Cleared first, so a failed read leaves the caller an empty record rather than old contents.
  topDays = TopDaysFile{};
  exists = false;
  switch (readRecord(name, bytes)) {
    case ReadResult::absent:
      return HistoryStatus::updated;
    case ReadResult::read:
      topDays = decodeTopDays(bytes);
      exists = true;
      return HistoryStatus::updated;
    // Starting afresh over a file that is there would throw its history away.
    case ReadResult::shortFile:
      return HistoryStatus::damaged;
    case ReadResult::failed:
      break;
  }
  return HistoryStatus::readFailed;
}

HistoryStatus writeTopDays(const Configuration& config, const TopDaysFile& topDays) {
  char name[32];
  topDaysFileName(config.nodeNumber, name);
  unsigned char bytes[topDaysFileSize];
  encodeTopDays(topDays, bytes);
  switch (replaceFile(name, bytes, sizeof bytes)) {
    case ReplaceStatus::ok:
      return HistoryStatus::updated;
    case ReplaceStatus::cannotCreate:
      return HistoryStatus::cannotCreate;
    case ReplaceStatus::writeFailed:
      break;
  }
  return HistoryStatus::writeFailed;
}

HistoryStatus updateTopDays(const Configuration& config, CalendarDate yesterday,
                            const DayStatistics& stats, TopDaysFile& topDays) {
  bool exists = false;
  HistoryStatus status = readTopDays(config, topDays, exists);
  if (status != HistoryStatus::updated)
    return status;
  if (!exists)
    topDays = newHistory(yesterday);
  if (sameDate(topDays.lastRunDate, yesterday))
    return HistoryStatus::alreadyGenerated;
  // The record in memory includes yesterday from here on, even if the write then fails.
  enterDay(topDays, yesterday, stats.onlineMinutes, stats.busyPercent);
  return writeTopDays(config, topDays);
}
