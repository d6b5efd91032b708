#include "log/session_events.h"

#include <cstdint>
#include <cstring>

#include "log/connect_line.h"
#include "log/event_rows.h"
#include "log/log_format.h"
#include "log/message_line.h"
#include "log/read_kinds.h"

namespace {

// The kind of read k of the window (read_kinds.h): its slot holds more
// than the bytes a kind is told by.
ReadKind kindOf(const ScanState& state, int k) {
  static_assert(dosLineSize >= readKindReach);
  return readKind(windowLine(state.window, k), windowLength(state.window, k));
}

// Each speed of the table that the connect line names counts once, and
// once more among all logins.
void countSpeeds(DayStatistics& stats, const char* line, std::size_t length) {
  std::uint32_t speeds = readConnectLine(line, length).tableSpeeds;
  for (; speeds != 0; speeds &= speeds - 1) {
    countOne(stats.loginsBySpeed[__builtin_ctz(speeds)]);
    countOne(stats.logins);
  }
}

void countLogin(ScanState& state) {
  static_assert(farthestConnectBack < windowLines);
  for (int k = nearestConnectBack; k <= farthestConnectBack; ++k) {
    const char* line = windowLine(state.window, k);
    std::size_t length = windowLength(state.window, k);
    if (isConnectLine(line, length)) {
      countSpeeds(*state.stats, line, length);
      break;
    }
  }
  state.login = loginAt(parseClock(windowLine(state.window, 0)));
}

// One IEMSI session may log the line twice, two reads apart.
void countIemsi(ScanState& state) {
  if (kindOf(state, iemsiRepeatBack) != iemsiRead)
    countOne(state.stats->iemsiLogins);
}

void storeNewUser(ScanState& state) {
  DayStatistics& stats = *state.stats;
  countOne(stats.newUsers);
  if (stats.newUsers > maxNewUserNames)
    return;  // counted, but there is no room for the name
  NameSpan name = newUserNameSpan(windowLength(state.window, 1));
  copyRange(windowLine(state.window, 1), stats.newUserNames[stats.newUsers - 1], newUserNameSize,
            name.begin, name.end);
}

void countLogout(ScanState& state) {
  addLogoutMinutes(state.stats->onlineMinutes, state.login,
                   parseClock(windowLine(state.window, 0)));
}

// Every row of the event table, in its order (see event_rows.h).  Of the
// rows at the event column, a read matches one at the most.
void countEvents(ScanState& state) {
  DayStatistics& stats = *state.stats;
  ReadKind kind = kindOf(state, 0);
  if (kind == loginRead)
    countLogin(state);
  else if (kind >= firstPlainRead && kind < loginRead)
    countOne(stats.*plainEventRows[kind - firstPlainRead].counter);
  else if (kind == iemsiRead)
    countIemsi(state);
  if (entersMessage(windowLine(state.window, 0), windowLength(state.window, 0)))
    countOne(stats.messagesEntered);
  if (kind == newUserRead)
    storeNewUser(state);
  else if (kind == logoutRead)
    countLogout(state);
}

}  // namespace

void initScanState(ScanState& state, const char* dateText, DayStatistics& stats) {
  clearWindow(state.window);
  state.inBlock = false;
  state.login = noLogin;
  state.dateText = dateText;
  state.dateLength = std::strlen(dateText);
  state.stats = &stats;
}

void examineLine(ScanState& state) {
  const char* line = windowLine(state.window, 0);
  std::size_t length = windowLength(state.window, 0);
  if (closesBlocks(line, length))
    state.inBlock = false;
  if (opensBlockOf(line, length, state.dateText, state.dateLength) &&
      isConnectLine(windowLine(state.window, 1), windowLength(state.window, 1)))
    state.inBlock = true;
  if (state.inBlock)
    countEvents(state);
}
