// Bytes as the log, yesterday fixed.  The vector and the plain search must
// agree, and the record must keep its invariants.  The scan of every day at
// once must find the same blocks with each of its line-finding methods, and
// give yesterday, and the other days it finds a block for, the minutes the
// daily scan counts for them.
#include <unistd.h>

#include <cstring>
#include <iterator>

#include <string>
#include "fuzz_support.h"
#include "log/all_days_scanner.h"
#include "log/date_text.h"
#include "log/log_scanner.h"

#include "support/scan_model.h"

namespace {

const char* const yesterday = "19th December, 2026";
constexpr CalendarDate yesterdayDate{19, 12, 126};

// Days with a block, besides yesterday, whose minutes are checked against a
// daily scan of their own: enough to catch one day's state leaking into
// another's, few enough that an input full of dates stays quick.
constexpr int otherDaysChecked = 8;

// One per method of the scan of every day; large, so kept static.
constexpr std::size_t methodCount = std::size(allScanMethods);
DayBlocks blocksByMethod[methodCount];

DayStatistics scanWith(const std::uint8_t* data, std::size_t size, ScanMethod method,
                       const char* dateText) {
  int fd = memoryFile(data, size);
  DayStatistics stats{};
  require(scanLog(fd, dateText, stats, method) == ScanStatus::ok, "a memory file reads to its end");
  close(fd);
  return stats;
}

void checkInvariants(const DayStatistics& stats) {
  int sum = 0;
  for (int i = 0; i < connectSpeedCount; ++i)
    sum += stats.loginsBySpeed[i];
  require(stats.logins == sum, "logins is the sum of loginsBySpeed");
  int held = stats.newUsers < 0
                 ? 0
                 : (stats.newUsers > maxNewUserNames ? maxNewUserNames : stats.newUsers);
  for (int i = 0; i < maxNewUserNames; ++i) {
    const char* name = stats.newUserNames[i];
    require(std::memchr(name, '\0', newUserNameSize) != nullptr, "names are NUL-terminated");
    require(std::strlen(name) <= 34, "names hold at most 34 characters");
    if (i >= held)
      require(name[0] == '\0', "only the names counted are filled");
  }
  require(stats.busyPercent == 0, "the scan leaves busyPercent alone");
}

void scanEveryDay(const std::uint8_t* data, std::size_t size, ScanMethod method,
                  DayBlocks& blocks) {
  int fd = memoryFile(data, size);
  require(scanAllDays(fd, blocks, nullptr, method) == ScanStatus::ok,
          "a memory file reads to its end");
  close(fd);
}

// The range holds exactly the days with a block: its ends have one, and a
// day without one has no minutes, since minutes are only counted in the
// day's own blocks.
void checkDayRange(const DayBlocks& blocks) {
  if (blocks.lowestDay > blocks.highestDay)
    return;  // no block at all
  require(blocks.lowestDay >= 0 && blocks.highestDay < calendarDayCount,
          "the range of days lies in the calendar");
  require(blocks.days[blocks.lowestDay].hasBlock && blocks.days[blocks.highestDay].hasBlock,
          "the range ends at days with a block");
  for (int day = blocks.lowestDay; day <= blocks.highestDay; ++day) {
    const DayRecord& record = blocks.days[day];
    require(record.hasBlock || record.onlineMinutes == 0, "a day without a block has no minutes");
  }
}

void checkMethodsAgree(const DayBlocks& a, const DayBlocks& b) {
  require(a.lowestDay == b.lowestDay && a.highestDay == b.highestDay,
          "every method finds the same range of days");
  for (int day = a.lowestDay; day <= a.highestDay; ++day) {
    require(a.days[day].onlineMinutes == b.days[day].onlineMinutes,
            "every method gives each day the same minutes");
    require(a.days[day].hasBlock == b.days[day].hasBlock,
            "every method finds a block for the same days");
  }
}

// A day's record against the daily scan with that day as yesterday.  A day
// for which no block was opened is one whose blocks the daily scan never
// entered either, so it counted nothing at all.
void checkAgainstDaily(const DayRecord& record, const DayStatistics& daily) {
  require(record.onlineMinutes == daily.onlineMinutes,
          "a day's minutes are those of the daily scan for it");
  if (!record.hasBlock) {
    DayStatistics nothing{};
    require(std::memcmp(&daily, &nothing, sizeof daily) == 0,
            "the daily scan counts nothing for a day without a block");
  }
}

void checkEveryDay(const std::uint8_t* data, std::size_t size, const DayStatistics& daily) {
  for (std::size_t m = 0; m < methodCount; ++m) {
    scanEveryDay(data, size, allScanMethods[m], blocksByMethod[m]);
    checkDayRange(blocksByMethod[m]);
  }
  const DayBlocks& plain = blocksByMethod[0];
  for (std::size_t m = 1; m < methodCount; ++m)
    checkMethodsAgree(plain, blocksByMethod[m]);

  int yesterdayNumber = dayNumber(yesterdayDate);
  checkAgainstDaily(plain.days[yesterdayNumber], daily);
  int others = 0;
  for (int day = plain.lowestDay; day <= plain.highestDay && others < otherDaysChecked; ++day) {
    if (!plain.days[day].hasBlock || day == yesterdayNumber)
      continue;
    char dateText[dateTextSize];
    formatDateText(dateOfDayNumber(day), dateText);
    checkAgainstDaily(plain.days[day], scanWith(data, size, fastestScanMethod(), dateText));
    ++others;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DayStatistics plain = scanWith(data, size, ScanMethod::plain, yesterday);
  for (ScanMethod method : allScanMethods) {
    if (method == ScanMethod::plain)
      continue;
    DayStatistics vector = scanWith(data, size, method, yesterday);
    require(std::memcmp(&vector, &plain, sizeof vector) == 0, "every method agrees with plain");
  }
  checkInvariants(plain);
  DayStatistics model =
      modelScan(std::string(reinterpret_cast<const char*>(data), size), yesterday);
  require(std::memcmp(&plain, &model, sizeof plain) == 0, "the scan matches its model");
  checkEveryDay(data, size, plain);
  return 0;
}
