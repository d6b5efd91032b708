// Bytes as the history file, with the day's figures in front of them: the
// history update and both screen writers, in a scratch folder.
//
// Input layout (missing bytes count as 0):
//   0-1   onlineMinutes          2-3  busyPercent (both little-endian)
//   4-6   yesterday: day, month, year (day and month folded into range)
//   7     flags: 1 no history file at all, 2 sort the record first (as the
//         program itself would have written it)
//   8     openHours              9-10 nodeNumber
//   11-70 the other counters of the day, 30 little-endian 16-bit values
//         (see isOtherCounter; a counter added to the record moves what
//         follows)
//   71    n, the length of the names that follow
//   then  n bytes of new users' names, one per line
//   rest  the history file
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/node_paths.h"
#include "fuzz_support.h"
#include "history/top_days.h"
#include "log/day_fields.h"
#include "screens/daily_screen.h"
#include "screens/top_days_screen.h"

namespace {

// Every field of the day but the two at the front: the single counters
// first, then the per-speed logins, each in the table's order.  (That is
// the layout the corpus was made in.)
constexpr bool isOtherCounter(const DayField& field) {
  return field.counter != &DayStatistics::onlineMinutes &&
         field.counter != &DayStatistics::busyPercent;
}

constexpr std::size_t otherCounterValues() {
  std::size_t values = 0;
  for (const DayField& field : dayFields)
    if (isOtherCounter(field))
      values += static_cast<std::size_t>(fieldValueCount(field));
  return values;
}

constexpr std::size_t countersAt = 11;
constexpr std::size_t nameLengthAt = countersAt + 2 * otherCounterValues();
constexpr std::size_t headerSize = nameLengthAt + 1;
const char trailer[] = "\033[0m\033[255D";
constexpr std::size_t trailerSize = sizeof trailer - 1;

std::string scratch;  // absolute, ends in "/"

struct Input {
  DayStatistics stats;
  CalendarDate yesterday;
  bool noHistory;
  bool sortFirst;
  std::int8_t openHours;
  std::int16_t nodeNumber;
  std::string history;
};

std::int16_t int16At(const std::uint8_t* at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

void fillNames(DayStatistics& stats, const std::uint8_t* names, std::size_t size) {
  int held = 0;
  std::size_t start = 0;
  while (start < size && held < maxNewUserNames) {
    std::size_t end = start;
    while (end < size && names[end] != '\n')
      ++end;
    // As the scan stores them: NUL-terminated, at most 34 characters.
    std::size_t length = 0;
    for (std::size_t i = start; i < end && length < newUserNameSize - 1 && names[i] != 0; ++i)
      stats.newUserNames[held][length++] = static_cast<char>(names[i]);
    ++held;
    start = end + 1;
  }
}

Input decode(const std::uint8_t* data, std::size_t size) {
  std::uint8_t header[headerSize] = {};
  std::memcpy(header, data, std::min(size, headerSize));
  Input in{};
  in.stats.onlineMinutes = int16At(header + 0);
  in.stats.busyPercent = int16At(header + 2);
  // Day and month in range, as any yesterday has them; never 0.0.0, the
  // lastRunDate of a history that was never written.
  in.yesterday = CalendarDate{static_cast<std::uint8_t>(1 + header[4] % 31),
                              static_cast<std::uint8_t>(1 + header[5] % 12), header[6]};
  in.noHistory = (header[7] & 1) != 0;
  in.sortFirst = (header[7] & 2) != 0;
  in.openHours = static_cast<std::int8_t>(header[8]);
  in.nodeNumber = int16At(header + 9);
  const std::uint8_t* at = header + countersAt;
  for (bool single : {true, false}) {
    for (const DayField& field : dayFields) {
      if (!isOtherCounter(field) || (field.counter != nullptr) != single)
        continue;
      for (int i = 0; i < fieldValueCount(field); ++i) {
        fieldValue(in.stats, field, i) = int16At(at);
        at += 2;
      }
    }
  }
  std::size_t rest = size > headerSize ? size - headerSize : 0;
  std::size_t nameBytes = std::min<std::size_t>(header[nameLengthAt], rest);
  fillNames(in.stats, data + headerSize, nameBytes);
  if (rest > nameBytes)
    in.history.assign(reinterpret_cast<const char*>(data + headerSize + nameBytes),
                      rest - nameBytes);
  return in;
}

// As the program writes a history: filled entries first, by minutes, the
// earlier entered first among equals; empty entries all zero.
TopDaysFile sorted(TopDaysFile topDays) {
  int order[topDaysCount];
  for (int i = 0; i < topDaysCount; ++i)
    order[i] = i;
  std::stable_sort(order, order + topDaysCount,
                   [&](int a, int b) { return topDays.minutes[a] > topDays.minutes[b]; });
  TopDaysFile out = topDays;
  for (int i = 0; i < topDaysCount; ++i) {
    int from = order[i];
    bool filled = topDays.minutes[from] > 0;
    out.minutes[i] = filled ? topDays.minutes[from] : 0;
    out.busyPercent[i] = filled ? topDays.busyPercent[from] : 0;
    out.dates[i] = filled ? topDays.dates[from] : CalendarDate{0, 0, 0};
  }
  return out;
}

bool isSorted(const TopDaysFile& t) {
  for (int i = 0; i < topDaysCount; ++i) {
    bool filled = t.minutes[i] > 0;
    if (!filled && (t.minutes[i] != 0 || t.busyPercent[i] != 0 || t.dates[i].day != 0 ||
                    t.dates[i].month != 0 || t.dates[i].year != 0))
      return false;
    if (i > 0 && (t.minutes[i] > t.minutes[i - 1] || (filled && t.minutes[i - 1] <= 0)))
      return false;
  }
  return true;
}

bool sameEntry(const TopDaysFile& a, int i, const TopDaysFile& b, int j) {
  return a.minutes[i] == b.minutes[j] && a.busyPercent[i] == b.busyPercent[j] &&
         sameDate(a.dates[i], b.dates[j]);
}

std::string readWhole(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  require(f != nullptr, "a written file can be read back");
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

void writeWhole(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  require(f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(),
          "the history file can be set up");
  std::fclose(f);
}

// The new list is the old one with yesterday put in at most one place, the
// entries after it moved down by one and the last one dropped.
void checkEntered(const TopDaysFile& before, const TopDaysFile& after, const Input& in) {
  int p = 0;
  while (p < topDaysCount && sameEntry(before, p, after, p))
    ++p;
  if (p == topDaysCount)
    return;
  require(after.minutes[p] == in.stats.onlineMinutes &&
              after.busyPercent[p] == in.stats.busyPercent &&
              sameDate(after.dates[p], in.yesterday),
          "only yesterday is put into the list");
  require(before.minutes[p] < in.stats.onlineMinutes, "yesterday goes before fewer minutes");
  for (int i = p + 1; i < topDaysCount; ++i)
    require(sameEntry(before, i - 1, after, i), "the later entries move down by one");
}

// The node's history, in the scratch folder.
std::string historyPath(const Input& in) {
  char name[historyNameSize];
  topDaysFileName(in.nodeNumber, name);
  return scratch + name;
}

// What the update came to, as the run tells it.
enum class Outcome { updated, alreadyGenerated, damaged, readFailed, notWritten };

Outcome update(const Input& in, TopDaysFile& topDays) {
  TopDaysUpdate result = updateTopDays(historyPath(in).c_str(), in.yesterday, in.stats, topDays);
  if (result.read == HistoryRead::damaged)
    return Outcome::damaged;
  if (result.read == HistoryRead::failed)
    return Outcome::readFailed;
  if (result.alreadyGenerated)
    return Outcome::alreadyGenerated;
  return result.written == ReplaceStatus::ok ? Outcome::updated : Outcome::notWritten;
}

TopDaysFile checkHistory(const Input& in) {
  std::string path = historyPath(in);
  std::remove(path.c_str());
  std::string original = in.history;
  TopDaysFile before{};
  if (!in.noHistory) {
    if (in.sortFirst && original.size() >= topDaysFileSize) {
      unsigned char record[topDaysFileSize];
      std::memcpy(record, original.data(), topDaysFileSize);
      encodeTopDays(sorted(decodeTopDays(record)), record);
      original.replace(0, topDaysFileSize, reinterpret_cast<const char*>(record), topDaysFileSize);
    }
    writeWhole(path, original);
  }
  if (original.size() >= topDaysFileSize) {
    unsigned char record[topDaysFileSize];
    std::memcpy(record, original.data(), topDaysFileSize);
    before = decodeTopDays(record);
  }

  TopDaysFile topDays;
  Outcome status = update(in, topDays);
  if (in.noHistory) {
    require(status == Outcome::updated, "a missing history starts a new one");
    require(sameDate(topDays.firstDate, in.yesterday), "a new history begins yesterday");
    before = TopDaysFile{};
    before.firstDate = in.yesterday;
  } else if (original.size() < topDaysFileSize) {
    require(status == Outcome::damaged, "a short history is refused");
    require(readWhole(path) == original, "a refused history stays as it was");
    return topDays;
  } else if (sameDate(before.lastRunDate, in.yesterday)) {
    require(status == Outcome::alreadyGenerated, "yesterday is entered once");
    require(readWhole(path) == original, "a history that holds yesterday stays as it was");
    require(std::memcmp(&topDays, &before, sizeof topDays) == 0, "the record is as read");
    return topDays;
  }
  require(status == Outcome::updated, "the history is rewritten");
  std::string written = readWhole(path);
  require(written.size() == topDaysFileSize, "a rewritten history is 76 bytes");
  unsigned char record[topDaysFileSize];
  std::memcpy(record, written.data(), topDaysFileSize);
  TopDaysFile onDisk = decodeTopDays(record);
  require(std::memcmp(&onDisk, &topDays, sizeof topDays) == 0, "the file holds the record");
  require(sameDate(topDays.firstDate, before.firstDate), "firstDate never changes");
  require(sameDate(topDays.lastRunDate, in.yesterday), "lastRunDate is yesterday");
  checkEntered(before, topDays, in);
  if (isSorted(before))
    require(isSorted(topDays), "a sorted history stays sorted, filled entries first");
  return topDays;
}

// Every line end is CR LF, and the file ends in the trailer.
void checkScreenText(const std::string& screen) {
  require(screen.size() >= trailerSize &&
              screen.compare(screen.size() - trailerSize, trailerSize, trailer) == 0,
          "a screen file ends in its trailer");
  for (std::size_t i = 0; i < screen.size(); ++i)
    if (screen[i] == '\n')
      require(i > 0 && screen[i - 1] == '\r', "screen lines end in CR LF");
}

void checkTopDaysScreen(const Input& in, const TopDaysFile& topDays) {
  std::string path = scratch + "TOP.ANS";
  FileError error{};
  require(writeTopDaysScreen(path.c_str(), in.nodeNumber, topDays, error) == ReplaceStatus::ok,
          "the top-days screen");
  std::string screen = readWhole(path);
  checkScreenText(screen);
  int filled = 0;
  for (int i = 0; i < topDaysCount; ++i)
    filled += topDays.minutes[i] != 0;
  int lines = 0;
  for (std::size_t at = 0; (at = screen.find(" minutes = ", at)) != std::string::npos; ++at)
    ++lines;
  require(lines == filled, "one list line for each filled entry");
}

// The names reach the screen byte for byte, control bytes shown as "?":
// the same screen with harmless names of the same lengths differs only
// where a name has a byte that is no control byte.
void checkDailyScreen(const Input& in) {
  std::string path = scratch + "DAILY.ANS";
  FileError error{};
  require(writeDailyScreen(path.c_str(), in.nodeNumber, in.openHours, in.stats, error) ==
              ReplaceStatus::ok,
          "the daily screen");
  std::string screen = readWhole(path);
  checkScreenText(screen);
  DayStatistics plain = in.stats;
  for (auto& name : plain.newUserNames)
    for (char* p = name; *p != '\0'; ++p)
      *p = 'x';
  require(writeDailyScreen(path.c_str(), in.nodeNumber, in.openHours, plain, error) ==
              ReplaceStatus::ok,
          "the daily screen again");
  std::string plainScreen = readWhole(path);
  require(plainScreen.size() == screen.size(), "names are shown whole, one byte for one");
  for (std::size_t i = 0; i < screen.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(screen[i]);
    if (screen[i] != plainScreen[i])
      require(byte >= 32 && byte != 127, "no control byte of a name reaches the screen");
  }
}

void removeScratch() {
  if (scratch.empty())
    return;
  std::string command = "rm -rf '" + scratch + "'";
  (void)std::system(command.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Memory-backed when it can be: every rewrite is synced.
  struct stat st;
  std::string base =
      stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0
          ? "/dev/shm"
          : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  std::string pattern = base + "/kelbro-history-fuzz-XXXXXX";
  require(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  scratch = pattern + "/";
  std::atexit(removeScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in = decode(data, size);
  TopDaysFile topDays = checkHistory(in);
  if (in.history.size() >= topDaysFileSize || in.noHistory)
    checkTopDaysScreen(in, topDays);
  checkDailyScreen(in);
  return 0;
}
