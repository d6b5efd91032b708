// kelbro-scan: runs one of the two scans over a log with a chosen search
// method and prints what it found, for timing the methods side by side and
// for checking on another processor that every method finds the same.  The
// programs themselves always take the fastest method.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/calendar.h"
#include "log/all_days_scanner.h"
#include "log/date_text.h"
#include "log/log_scanner.h"
#include "platform/file_system.h"

namespace {

// Opens one log, runs either the daily scan or the scan of every day over it, and prints a single
// result line to standard output. The method in use and all errors go to standard error, so the
// results of two methods can be compared directly. Both scan functions return 0 or 1, which main
// passes on as the exit status after closing the file; bad usage exits with 2.
const char usage[] =
    "usage: kelbro-scan [--method plain|vector16|vector32|vector64] [--all-days]\n"
    "                   [--day YYYY-MM-DD] LOG\n"
    "  --method M    how the scan searches (default: the fastest this processor runs)\n"
    "  --all-days    the backfill's scan of every day, instead of the daily scan\n"
    "  --day D       the daily scan's yesterday (default: yesterday)\n";

DayBlocks blocks;  // large

// The option's names, in the order of allScanMethods.
const char* const methodOptions[] = {"plain", "vector16", "vector32", "vector64"};
// Checks only that the counts agree. A reordering of either array would still compile and make
// parseMethod pick the wrong method.
static_assert(std::size(methodOptions) == std::size(allScanMethods));

// The position of the matching name selects the method: "vector32" is at index 2 and gives
// allScanMethods[2]. An unknown name leaves method unchanged.
bool parseMethod(const char* text, ScanMethod& method) {
  for (std::size_t i = 0; i < std::size(allScanMethods); ++i) {
    if (std::strcmp(text, methodOptions[i]) == 0) {
      method = allScanMethods[i];
      return true;
    }
  }
  return false;
}

bool parseDate(const char* text, CalendarDate& date) {
  int year = 0;
  int month = 0;
  int day = 0;
  char extra = 0;
  if (std::sscanf(text, "%d-%d-%d%c", &year, &month, &day, &extra) != 3)
    return false;
  if (year < 1901 || year > 2155 || month < 1 || month > 12 || day < 1 || day > 31)
    return false;
  date = calendarDateFromYmd(year, month, day);
  return true;
}

// The formatted date serves twice, as the day scanLog is asked for and as the label of the printed
// line.
int scanDaily(int fd, CalendarDate day, ScanMethod method) {
  char dateText[dateTextSize];
  formatDateText(day, dateText);
  static DayStatistics stats;
  if (scanLog(fd, dateText, stats, method) != ScanStatus::ok)
    return 1;
  std::printf("%s: %d logins, %d minutes, %d downloads, %d uploads, %d new users\n", dateText,
              stats.logins, stats.onlineMinutes, stats.downloads, stats.uploads, stats.newUsers);
  return 0;
}

int scanEveryDay(int fd, ScanMethod method) {
  if (scanAllDays(fd, blocks, nullptr, method) != ScanStatus::ok)
    return 1;
  long days = 0;
  long long minutes = 0;
  unsigned long long sum = 0;  // of every day's number and minutes, to tell results apart
  // The bounds are inclusive, and days between them may have no block; those add nothing to the
  // count or the check.
  for (int day = blocks.lowestDay; day <= blocks.highestDay; ++day) {
    if (!blocks.days[day].hasBlock)
      continue;
    ++days;
    minutes += blocks.days[day].onlineMinutes;
    // Multiplying by 31 makes the order count, and the day number sits above the 16 bits of
    // minutes. Day 2 with 10 minutes gives 131082; day 3 with 5 then gives 131082 * 31 + 196613 =
    // 4260155. Swapping the two minute values keeps the total at 15 but changes the check to
    // 4260005. The 16-bit cast stops a negative value from spreading into the higher bits.
    sum = sum * 31 + static_cast<unsigned>(day) * 65536u +
          static_cast<std::uint16_t>(blocks.days[day].onlineMinutes);
  }
  std::printf("%ld days with a block, %lld minutes, check %016llx\n", days, minutes, sum);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ScanMethod method = fastestScanMethod();
  CalendarDate day = previousDay(todayFromSystemDate());
  bool allDays = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = true;
    if (std::strcmp(option, "--method") == 0 && value != nullptr) {
      ok = parseMethod(value, method);
      ++i;
    } else if (std::strcmp(option, "--day") == 0 && value != nullptr) {
      ok = parseDate(value, day);
      ++i;
    } else if (std::strcmp(option, "--all-days") == 0) {
      // The log's path may stand before, between or after the options, but a second one is
      // refused.
      allDays = true;
    } else if (option[0] != '-' && path == nullptr) {
      path = option;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fputs(usage, stderr);
      return 2;
    }
  }
  if (path == nullptr) {
    std::fputs(usage, stderr);
    return 2;
  }
  int fd = fsOpenRead(path);
  if (fd < 0) {
    std::fprintf(stderr, "kelbro-scan: %s: cannot open\n", path);
    return 1;
  }
  // Names what runnableScanMethod returns for the request, which need not be the method asked for.
  std::fprintf(stderr, "kelbro-scan: %s\n", scanMethodName(runnableScanMethod(method)));
  int status = allDays ? scanEveryDay(fd, method) : scanDaily(fd, day, method);
  fsClose(fd);
  if (status != 0)
    std::fprintf(stderr, "kelbro-scan: %s: read error\n", path);
  return status;
}
