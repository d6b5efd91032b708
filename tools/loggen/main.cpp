// kelbro-loggen: writes a generated BBBS log for trying out and timing kelbro.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/calendar.h"
#include "loggen/log_generator.h"

namespace {

// Turns the command line into a LogGeneratorOptions and streams the resulting log to standard
// output or a named file. The argument loop stores values as it meets them and notes which kind of
// span was given, so options may come in any order. settleSpan then rejects conflicting spans and
// turns a first day into a day count before an output file is created. Bad arguments exit with 2,
// failures to create or write with 1.
const char usage[] =
    "usage: kelbro-loggen [--seed N] [--size BYTES[K|M|G] | --days N | --first-day YYYY-MM-DD]\n"
    "                     [--last-day YYYY-MM-DD] [--no-last-day] [--output FILE]\n"
    "  --seed N        the same seed gives the same log (default 1)\n"
    "  --size BYTES    exact size of the log; K, M and G multiply by 1024 (default 1M)\n"
    "  --days N        N whole days instead, ending on the last day\n"
    "  --first-day D   whole days from D to the last day instead\n"
    "  --last-day D    the log's last day (default yesterday)\n"
    "  --no-last-day   no caller session on the last day\n"
    "  --output FILE   write to FILE instead of standard output\n";

// The whole text must be a number with at most one suffix letter: "2M" gives 2 * 1048576 =
// 2097152, while "2MB" fails because a B is left over. --seed and --days also come through here,
// so they take suffixes too. On failure value keeps what it had.
bool parseNumber(const char* text, std::uint64_t& value) {
  char* end = nullptr;
  unsigned long long number = std::strtoull(text, &end, 10);
  if (end == text)
    return false;
  std::uint64_t scale = 1;
  if (*end == 'K' || *end == 'k')
    scale = 1ull << 10;
  if (*end == 'M' || *end == 'm')
    scale = 1ull << 20;
  if (*end == 'G' || *end == 'g')
    scale = 1ull << 30;
  if (scale != 1)
    ++end;
  if (*end != '\0')
    return false;
  value = number * scale;
  return true;
}

bool parseDate(const char* text, CalendarDate& date) {
  int year = 0;
  int month = 0;
  int day = 0;
  char extra = 0;
  // The trailing %c matches only if something follows the day, so "2024-05-01x" converts four
  // fields and is refused.
  if (std::sscanf(text, "%d-%d-%d%c", &year, &month, &day, &extra) != 3)
    return false;
  if (year < 1901 || year > 2155 || month < 1 || month > 12 || day < 1 || day > 31)
    return false;
  date = calendarDateFromYmd(year, month, day);
  return true;
}

// The span the options ask for, checked once all are read: one of a size,
// a count of days or a first day, and a first day not after the last.
bool settleSpan(LogGeneratorOptions& options, bool sizeGiven, bool daysGiven, bool firstGiven,
                CalendarDate firstDay) {
  if (sizeGiven + daysGiven + firstGiven > 1) {
    std::fprintf(stderr, "kelbro-loggen: give one of --size, --days and --first-day\n");
    return false;
  }
  if (!firstGiven)
    return true;
  int first = dayNumber(firstDay);
  int last = dayNumber(options.lastDay);
  if (first < 0 || last < 0 || first > last) {
    std::fprintf(stderr, "kelbro-loggen: the first day is after the last day\n");
    return false;
  }
  // Both ends count: a first day equal to the last gives 1, one two days earlier gives 3. A count
  // above 0 also makes the generator ignore the default targetBytes.
  options.dayCount = last - first + 1;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  LogGeneratorOptions options;
  options.lastDay = previousDay(todayFromSystemDate());
  const char* outputPath = nullptr;
  bool sizeGiven = false;
  bool daysGiven = false;
  bool firstGiven = false;
  CalendarDate firstDay{};
  for (int i = 1; i < argc; ++i) {
    const char* option = argv[i];
    // Null after the final argument, so an option that lacks its value matches no branch that
    // needs one and ends up as a bad argument.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = true;
    if (std::strcmp(option, "--seed") == 0 && value != nullptr) {
      ok = parseNumber(value, options.seed);
      ++i;
    } else if (std::strcmp(option, "--size") == 0 && value != nullptr) {
      ok = parseNumber(value, options.targetBytes);
      sizeGiven = true;
      ++i;
    } else if (std::strcmp(option, "--days") == 0 && value != nullptr) {
      std::uint64_t days = 0;
      ok = parseNumber(value, days) && days >= 1 && days <= calendarDayCount;
      options.dayCount = static_cast<int>(days);
      daysGiven = true;
      ++i;
    } else if (std::strcmp(option, "--first-day") == 0 && value != nullptr) {
      ok = parseDate(value, firstDay);
      firstGiven = true;
      ++i;
    } else if (std::strcmp(option, "--last-day") == 0 && value != nullptr) {
      ok = parseDate(value, options.lastDay);
      ++i;
    } else if (std::strcmp(option, "--output") == 0 && value != nullptr) {
      outputPath = value;
      ++i;
    } else if (std::strcmp(option, "--no-last-day") == 0) {
      options.sessionsOnLastDay = false;
    } else if (std::strcmp(option, "--help") == 0) {
      std::fputs(usage, stdout);
      return 0;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "kelbro-loggen: bad argument '%s'\n%s", option, usage);
      return 2;
    }
  }

  if (!settleSpan(options, sizeGiven, daysGiven, firstGiven, firstDay)) {
    std::fputs(usage, stderr);
    return 2;
  }

  std::FILE* out = stdout;
  if (outputPath != nullptr) {
    // Binary mode keeps the log's CR LF ends and exact byte count on systems that translate line
    // ends in text mode.
    out = std::fopen(outputPath, "wb");
    if (out == nullptr) {
      std::fprintf(stderr, "kelbro-loggen: cannot create %s: %s\n", outputPath,
                   std::strerror(errno));
      return 1;
    }
  }
  // Static because standard output is still flushed from this buffer after main returns. setvbuf
  // must come before the first write to the stream.
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  bool written = writeLog(options, out);
  // Closing writes out what is still buffered, so a full disk may show only here. The file is
  // closed even if writeLog has already failed.
  if (outputPath != nullptr && std::fclose(out) != 0)
    written = false;
  if (!written) {
    std::fprintf(stderr, "kelbro-loggen: write failed: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
