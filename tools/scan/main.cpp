// kelbro-scan: runs one of the three scans over a log with a chosen search
// method and prints what it found, for timing the methods side by side and
// for checking on another processor that every method finds the same.  The
// programs themselves take the fastest method, or the one that
// KELBRO_SCAN_METHOD names (log/scan_method.h), as this does without
// --method.
#include <cstdio>
#include <cstring>

#include "core/calendar.h"
#include "figures/all_days_figures_scanner.h"
#include "figures/part_starts.h"
#include "figures/parts_scan.h"
#include "figures/resume_scan.h"
#include "log/all_days_scanner.h"
#include "log/date_text.h"
#include "log/log_scanner.h"
#include "platform/file_system.h"

namespace {

// This is also the printf format that main prints with scanMethodNames, so it must keep exactly
// one %s, and a literal percent sign added to the text has to be doubled.
const char usage[] =
    "usage: kelbro-scan [--method M] [--all-days | --figures | --parts | --resume-before N]\n"
    "                   [--day YYYY-MM-DD] LOG\n"
    "  --method M    how the scan searches: %s\n"
    "                (default: KELBRO_SCAN_METHOD, else the fastest here)\n"
    "  --all-days    the backfill's scan of every day, instead of the daily scan\n"
    "  --figures     kelbro-report's scan of every figure of every day, in one thread\n"
    "  --parts       the same, shared among threads as the report does it\n"
    "  --resume-before N  the same resumed at the last line of dashes before byte N,\n"
    "                as a store resumes it (0: from the start, as a first import)\n"
    "  --day D       the daily scan's yesterday (default: yesterday)\n";

DayBlocks blocks;  // large

// The size only feeds partsPlanFor, so a failed inspection gives 0 here instead of ending the run.
unsigned long long fileSize(int fd) {
  FileInfo info;
  return fsInspectOpen(fd, info) == 0 ? info.size : 0;
}

enum class Scan { daily, allDays, figures, parts, resume };

// Writes `date` only once every check has passed, so a rejected text leaves the caller's default
// day as it was.
bool parseDate(const char* text, CalendarDate& date) {
  int year = 0;
  int month = 0;
  int day = 0;
  char extra = 0;
  // The trailing %c catches leftovers: "2024-05-06" converts three fields and passes,
  // "2024-05-06x" converts four and "2024-05" two, and both are refused.
  if (std::sscanf(text, "%d-%d-%d%c", &year, &month, &day, &extra) != 3)
    return false;
  if (year < 1901 || year > 2155 || month < 1 || month > 12 || day < 1 || day > 31)
    return false;
  date = calendarDateFromYmd(year, month, day);
  return true;
}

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
  // The sum wraps modulo 2^64, and the factor 31 makes it depend on the order of the days. Day 2
  // with 5 minutes gives 2 * 65536 + 5 = 131077; day 3 with 0 minutes then makes it 131077 * 31 +
  // 196608 = 4259995.
  unsigned long long sum = 0;  // of every day's number and minutes, to tell results apart
  // Both ends are included, and days without a block inside the range are skipped, so they change
  // neither the count nor the check.
  for (int day = blocks.lowestDay; day <= blocks.highestDay; ++day) {
    if (!blocks.days[day].hasBlock)
      continue;
    ++days;
    minutes += blocks.days[day].onlineMinutes;
    // The 16-bit cast stops a negative minute count from spreading its sign over the day number:
    // -1 goes in as 65535.
    sum = sum * 31 + static_cast<unsigned>(day) * 65536u +
          static_cast<std::uint16_t>(blocks.days[day].onlineMinutes);
  }
  std::printf("%ld days with a block, %lld minutes, check %016llx\n", days, minutes, sum);
  return 0;
}

// These two overloads let printFigures walk both containers, one holding bare figures and one
// holding them inside a DayState. They must stay above the template, whose lookup would not find
// them in this unnamed namespace if they came later.
const DayFigures& dayFigures(const DayFigures& day) { return day; }
const DayFigures& dayFigures(const DayState& day) { return day.figures; }

// Every day's daily numbers and calls, summed so that results differ.
template <class Days>
void printFigures(const Days& days, std::size_t callers) {
  long long calls = 0;
  unsigned long long sum = 0;
  for (const auto& entry : days) {
    const DayFigures& day = dayFigures(entry);
    calls += day.calls;
    sum = sum * 31 + static_cast<unsigned>(day.day) * 65536u + static_cast<unsigned>(day.calls);
    // Values go in one by one in their stored order, so two figures that trade places normally
    // change the check even though their total stays the same. The caller count is printed beside
    // the check but is not part of it.
    for (std::int16_t value : day.values)
      sum = sum * 31 + static_cast<std::uint16_t>(value);
  }
  std::printf("%zu days with a block, %lld calls, %zu callers, check %016llx\n", days.size(), calls,
              callers, sum);
}

int scanFigures(int fd, Scan scan, ScanMethod method) {
  LogFigures figures;
  // Both branches fill the same LogFigures and are printed the same way, so the outputs of
  // --figures and --parts can be compared directly.
  ScanStatus status = scan == Scan::parts
                          ? scanDayFiguresInParts(fd, FigureOptions{}, nullptr, method,
                                                  partsPlanFor(fileSize(fd)), figures)
                          : scanDayFigures(fd, FigureOptions{}, nullptr, method, figures);
  if (status != ScanStatus::ok)
    return 1;
  printFigures(figures.days, figures.callers.size());
  return 0;
}

// What a nightly run of a store costs: the scan from the last line of
// dashes before `before` on, joined onto no stored days (which a store
// looks up in a few rows), and where the next run would resume.
int resumeFigures(int fd, unsigned long long before, ScanMethod method) {
  bool failed = false;
  unsigned long long begin = before == 0 ? 0 : lastDashesLineIn(fd, 0, before, failed);
  ResumedScan out;
  // Answering false for every day stands for a store that holds none of them.
  auto none = [](int, DayState&, std::vector<std::string>&) { return false; };
  // `failed` is tested first, so no scan starts from an offset that a failed search returned. The
  // plan covers only the bytes left: a log of 1000 bytes resumed at 400 is planned for 600.
  if (failed ||
      resumeDayFiguresInParts(fd, begin, FigureOptions{}, nullptr, method,
                              partsPlanFor(fileSize(fd) - begin), none, out) != ScanStatus::ok)
    return 1;
  std::printf("resumed at %llu, %llu bytes read; next at %llu, %zu days there\n", begin,
              out.end - begin, out.resumeAt, out.atResume.days.size());
  printFigures(out.days.days, out.days.callers.size());
  return 0;
}

// The daily scan leaves the switch and is run by the last line, which gives the function a return
// on every path. The switch has no default, so a compiler can warn when a new Scan value is not
// handled.
int runScan(Scan scan, int fd, CalendarDate day, ScanMethod method, unsigned long long before) {
  switch (scan) {
    case Scan::daily:
      break;
    case Scan::allDays:
      return scanEveryDay(fd, method);
    case Scan::figures:
    case Scan::parts:
      return scanFigures(fd, scan, method);
    case Scan::resume:
      return resumeFigures(fd, before, method);
  }
  return scanDaily(fd, day, method);
}

}  // namespace

int main(int argc, char** argv) {
  IgnoredSetting ignored = ignoredScanMethodSetting();
  if (ignored.variable != nullptr)
    std::fprintf(stderr,
                 "kelbro-scan: %s: warning: \"%s\" is not understood (it takes %s); ignored\n",
                 ignored.variable, ignored.value, ignored.takes);
  // These defaults are set before the options are read, so --method and --day simply overwrite
  // them.
  ScanMethod method = chosenScanMethod();
  CalendarDate day = previousDay(todayFromSystemDate());
  Scan scan = Scan::daily;
  unsigned long long before = 0;
  char extra = 0;
  const char* path = nullptr;
  bool ok = true;
  // Stops at the first bad option. Where several scan options are given, the last one wins:
  // "--parts --figures" runs the figures scan.
  for (int i = 1; ok && i < argc; ++i) {
    const char* option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (std::strcmp(option, "--method") == 0 && value != nullptr) {
      ok = parseScanMethod(value, method);
      ++i;
    } else if (std::strcmp(option, "--day") == 0 && value != nullptr) {
      ok = parseDate(value, day);
      ++i;
    } else if (std::strcmp(option, "--all-days") == 0) {
      scan = Scan::allDays;
    } else if (std::strcmp(option, "--figures") == 0) {
      scan = Scan::figures;
    } else if (std::strcmp(option, "--parts") == 0) {
      scan = Scan::parts;
    } else if (std::strcmp(option, "--resume-before") == 0 && value != nullptr) {
      scan = Scan::resume;
      // As in parseDate, the extra %c refuses trailing text: "500" converts one field, "500k" two.
      ok = std::sscanf(value, "%llu%c", &before, &extra) == 1;
      ++i;
    } else if (option[0] != '-' && path == nullptr) {
      path = option;
    } else {
      // Reached by an unknown option, a second path, or an option whose value is missing at the
      // end of the line.
      ok = false;
    }
  }
  if (!ok || path == nullptr) {
    std::fprintf(stderr, usage, scanMethodNames);
    // 2 means a bad command line; 1 means that the log could not be opened or scanned.
    return 2;
  }
  int fd = fsOpenRead(path);
  if (fd < 0) {
    std::fprintf(stderr, "kelbro-scan: %s: cannot open\n", path);
    return 1;
  }
  // Goes to stderr, so that stdout holds only results and can be compared between methods.
  std::fprintf(stderr, "kelbro-scan: %s\n", scanMethodName(runnableScanMethod(method)));
  int status = runScan(scan, fd, day, method, before);
  fsClose(fd);
  if (status != 0)
    std::fprintf(stderr, "kelbro-scan: %s: read error\n", path);
  return status;
}
