#include "log/session_events.h"

#include <cstdint>
#include <cstring>

#include "log/connect_line.h"
#include "log/event_rows.h"
#include "log/log_format.h"
#include "log/message_line.h"

namespace {

// The byte at the event column rules a row out before any compare: on most
// lines of a block it matches the first byte of one row at most.
bool lineHas(const ScanState& state, int k, LogText text) {
  const char* line = windowLine(state.window, k);
  std::size_t length = windowLength(state.window, k);
  return length > eventColumn && line[eventColumn] == text.text[0] && hasText(line, length, text);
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
  if (!lineHas(state, iemsiRepeatBack, iemsiText))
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

// Every row of the event table, in its order (see event_rows.h).
void countEvents(ScanState& state) {
  DayStatistics& stats = *state.stats;
  if (lineHas(state, 0, loginText))
    countLogin(state);
  for (const EventRow& row : plainEventRows)
    if (lineHas(state, 0, row.text))
      countOne(stats.*row.counter);
  if (lineHas(state, 0, iemsiText))
    countIemsi(state);
  if (entersMessage(windowLine(state.window, 0), windowLength(state.window, 0)))
    countOne(stats.messagesEntered);
  if (lineHas(state, 0, newUserText))
    storeNewUser(state);
  if (lineHas(state, 0, logoutText))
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
