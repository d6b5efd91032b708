#include "screens/daily_screen.h"

#include <cstddef>

#include "screens/screen_file.h"

namespace {

constexpr const char* boldCyan = "\033[1m\033[36m";

// 100 * count / logins, rounded to the nearest whole number with an exact half
// going to the even neighbour.  Done in integers: the quotient as a double is
// already rounded, and 12.5 could come out as 12.4999...
long speedPercent(long count, long logins) {
  long numerator = 100 * count;
  if (logins < 0) {
    numerator = -numerator;
    logins = -logins;
  }
  bool negative = numerator < 0;
  if (negative)
    numerator = -numerator;
  long quotient = numerator / logins;
  long twiceRemainder = 2 * (numerator % logins);
  if (twiceRemainder > logins || (twiceRemainder == logins && quotient % 2 == 1))
    ++quotient;
  return negative ? -quotient : quotient;
}

double perLogin(std::int16_t counter, std::int16_t logins) {
  return static_cast<double>(counter) / static_cast<double>(logins);
}

int wholePercent(std::int16_t counter, std::int16_t logins) { return 100 * counter / logins; }

// A caller chose the name; control bytes in it would reach every caller who
// views the screen as escape sequences.
void writeNewUserName(ScreenFile& screen, const char (&name)[newUserNameSize]) {
  char shown[newUserNameSize];
  std::size_t i = 0;
  for (; i + 1 < sizeof shown && name[i] != '\0'; ++i) {
    unsigned char byte = static_cast<unsigned char>(name[i]);
    shown[i] = (byte < 32 || byte == 127) ? '?' : name[i];
  }
  shown[i] = '\0';
  screenPrintf(screen, "  %s\n", shown);
}

void writeLogins(ScreenFile& screen, std::int8_t openHours, const DayStatistics& stats) {
  screenPrintf(screen, "Logins & time usage\n%s\n", boldCyan);
  screenPrintf(screen, " Logins yesterday........ %d\n", stats.logins);
  // Logins at an unrecognised speed (index 0) count in the total only.
  for (int i = 1; i < connectSpeedCount; ++i) {
    std::int16_t count = stats.loginsBySpeed[i];
    if (count == 0)
      continue;
    double percent = static_cast<double>(speedPercent(count, stats.logins));
    screenPrintf(screen, " %7ld bps logins...... %-3d                  = %3.0f %% of logins\n",
                 static_cast<long>(ConnectSpeedTable[i]), count, percent);
  }
  screenPrintf(screen, " Users wasted time....... %-4d  minutes        = %3d minutes/user\n",
               stats.onlineMinutes, stats.onlineMinutes / stats.logins);
  // Computed afresh rather than read from the day record, so the screen
  // shows the figure whole however the record holds it.
  long openMinutes = 60L * openHours;
  long busy = openMinutes == 0 ? 0 : 100L * stats.onlineMinutes / openMinutes;
  screenPrintf(screen, " Node was busy........... %-2ld %%  of open hours\n\n", busy);
}

// What a counter's row shows after its count: the count per login, or as a
// whole percentage of the logins.
enum class Figure { perLogin, wholePercent };

// One row of the activities: its text, with the count's field first and the
// figure's second, and the counter it shows.
struct CounterRow {
  const char* format;
  std::int16_t DayStatistics::*counter;
  Figure figure;
};

constexpr CounterRow messageAndFileRows[] = {
    {" Messages entered........ %-4d  messages       = %.2f messages/login\n",
     &DayStatistics::messagesEntered, Figure::perLogin},
    {" Downloads............... %-3d   files          = %.2f downloads/login\n",
     &DayStatistics::downloads, Figure::perLogin},
    {" Upload.................. %-3d   files          = %.2f uploads/login\n",
     &DayStatistics::uploads, Figure::perLogin},
    {" New files checked....... %-3d   times          = %.2f checks/login\n",
     &DayStatistics::newFileChecks, Figure::perLogin},
};

constexpr CounterRow otherActivityRows[] = {
    {" SysOp paged (no answer). %-2d    times          = %.2f pages/login\n",
     &DayStatistics::sysopPages, Figure::perLogin},
    {" Chats with SysOp........ %-2d    chats          = %.2f chats/login\n",
     &DayStatistics::sysopChats, Figure::perLogin},
    {" Doors opened............ %-2d    doors          = %.2f doors/login\n",
     &DayStatistics::doorsOpened, Figure::perLogin},
    {" IEMSI logins............ %-2d    logins         = %d %% of logins\n",
     &DayStatistics::iemsiLogins, Figure::wholePercent},
    {" New users............... %-2d    users          = %d %% of logins\n",
     &DayStatistics::newUsers, Figure::wholePercent},
};

template <std::size_t N>
void writeCounterRows(ScreenFile& screen, const DayStatistics& stats, const CounterRow (&rows)[N]) {
  for (const CounterRow& row : rows) {
    std::int16_t count = stats.*row.counter;
    if (row.figure == Figure::perLogin)
      screenPrintf(screen, row.format, count, perLogin(count, stats.logins));
    else
      screenPrintf(screen, row.format, count, wholePercent(count, stats.logins));
  }
}

void writeMessagesAndFiles(ScreenFile& screen, const DayStatistics& stats) {
  screenPrintf(screen, "\033[0;36mMessage and file activities\n\n%s", boldCyan);
  writeCounterRows(screen, stats, messageAndFileRows);
}

void writeOtherActivities(ScreenFile& screen, const DayStatistics& stats) {
  screenPrintf(screen, "\n\033[0;36mOther activities\n\n%s", boldCyan);
  writeCounterRows(screen, stats, otherActivityRows);
  int names = stats.newUsers < maxNewUserNames ? stats.newUsers : maxNewUserNames;
  for (int i = 0; i < names; ++i)
    writeNewUserName(screen, stats.newUserNames[i]);
}

}  // namespace

ReplaceStatus writeDailyScreen(const char* path, std::int16_t nodeNumber, std::int8_t openHours,
                               const DayStatistics& stats, FileError& error) {
  static ScreenFile screen;  // large; kept off the stack
  ReplaceStatus status = openScreenFile(screen, path);
  error = screen.replacement.error;
  if (status != ReplaceStatus::ok)
    return status;
  writeScreenHeading(screen, nodeNumber);
  // Without logins there is nothing to divide by, so no figure at all.
  if (stats.logins == 0) {
    screenPrintf(screen, "No logins yesterday\n%s\n", boldCyan);
  } else {
    writeLogins(screen, openHours, stats);
    writeMessagesAndFiles(screen, stats);
    writeOtherActivities(screen, stats);
  }
  status = writeScreenTrailer(screen);
  error = screen.replacement.error;
  return status;
}
