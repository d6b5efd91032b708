#include "log/session_events.h"

#include <cstdio>
#include <cstring>

#include "log/log_format.h"

namespace {

bool lineHas(const ScanState& state, int k, LogText text) {
  return hasText(windowLine(state.window, k), windowLength(state.window, k), text);
}

template <std::size_t N>
bool lineHas(const ScanState& state, int k, const char (&pattern)[N]) {
  return lineHas(state, k, logText(pattern));
}

bool contains(const char* line, std::size_t length, const char* pattern, std::size_t n) {
  return memmem(line, length, pattern, n) != nullptr;
}

// A speed counts only where no further digit follows it, so that a 12000 bps
// login is not also taken for 1200 bps (nor 24000 for 2400).
bool namesSpeed(const char* line, std::size_t length, const SpeedText& speed) {
  const char* end = line + length;
  for (const char* p = line;;) {
    const void* hit = memmem(p, static_cast<std::size_t>(end - p), speed.text, speed.length);
    if (hit == nullptr)
      return false;
    const char* after = static_cast<const char*>(hit) + speed.length;
    if (after == end || *after < '0' || *after > '9')
      return true;
    p = static_cast<const char*>(hit) + 1;
  }
}

void countLogin(ScanState& state) {
  DayStatistics& stats = *state.stats;
  // Line 1 is not looked at: the connect line stands at least two reads back.
  for (int k = 2; k < windowLines; ++k) {
    if (!lineHas(state, k, connectText))
      continue;
    const char* connectLine = windowLine(state.window, k);
    std::size_t length = windowLength(state.window, k);
    for (int i = 0; i < connectSpeedCount; ++i) {
      if (namesSpeed(connectLine, length, state.speeds[i])) {
        countOne(stats.loginsBySpeed[i]);
        countOne(stats.logins);
      }
    }
    break;
  }
  state.loginTime = parseClock(windowLine(state.window, 0));
  state.haveLogin = true;
}

void storeNewUser(ScanState& state) {
  DayStatistics& stats = *state.stats;
  countOne(stats.newUsers);
  if (stats.newUsers > maxNewUserNames)
    return;  // counted, but there is no room for the name
  // The name follows "Login: " on the line before, without its line end.
  const char* previous = windowLine(state.window, 1);
  std::size_t length = windowLength(state.window, 1);
  std::size_t end = length > 0 ? length - 1 : 0;
  copyRange(previous, stats.newUserNames[stats.newUsers - 1], newUserNameSize, nameColumn, end);
}

void countEvents(ScanState& state) {
  DayStatistics& stats = *state.stats;
  const char* line = windowLine(state.window, 0);
  std::size_t length = windowLength(state.window, 0);
  if (lineHas(state, 0, loginText))
    countLogin(state);
  if (lineHas(state, 0, "Chat request"))
    countOne(stats.sysopPages);
  if (lineHas(state, 0, "Paged, not"))
    countOne(stats.sysopPages);
  if (lineHas(state, 0, "Uploaded: "))
    countOne(stats.uploads);
  if (lineHas(state, 0, "Downloaded: "))
    countOne(stats.downloads);
  if (lineHas(state, 0, "Chat with SysOp"))
    countOne(stats.sysopChats);
  if (lineHas(state, 0, "Chatting with SysOp"))
    countOne(stats.sysopChats);
  if (lineHas(state, 0, "Opened door"))
    countOne(stats.doorsOpened);
  if (lineHas(state, 0, "New files checked"))
    countOne(stats.newFileChecks);
  // One IEMSI session may log the line twice, two reads apart.
  if (lineHas(state, 0, "Remote is using") && !lineHas(state, 2, "Remote is using"))
    countOne(stats.iemsiLogins);
  if (contains(line, length, " message ", 9) && contains(line, length, " entered", 8))
    countOne(stats.messagesEntered);
  if (lineHas(state, 0, "New user,"))
    storeNewUser(state);
  if (lineHas(state, 0, logoutText) && state.haveLogin)
    addMinutes(stats.onlineMinutes,
               minutesBetween(state.loginTime, parseClock(windowLine(state.window, 0))));
}

}  // namespace

void initScanState(ScanState& state, const char* dateText, DayStatistics& stats) {
  clearWindow(state.window);
  state.inBlock = false;
  state.haveLogin = false;
  state.loginTime = ClockTime{};
  state.dateText = dateText;
  state.dateLength = std::strlen(dateText);
  state.stats = &stats;
  for (int i = 0; i < connectSpeedCount; ++i) {
    SpeedText& speed = state.speeds[i];
    int n = std::snprintf(speed.text, sizeof speed.text, "CONNECT %ld",
                          static_cast<long>(ConnectSpeedTable[i]));
    speed.length = static_cast<std::size_t>(n);
  }
}

void examineLine(ScanState& state) {
  if (lineHas(state, 0, blockEndText))
    state.inBlock = false;
  if (textAt(windowLine(state.window, 0), windowLength(state.window, 0), state.dateText,
             state.dateLength, eventColumn) &&
      lineHas(state, 1, connectText))
    state.inBlock = true;
  if (state.inBlock)
    countEvents(state);
}
