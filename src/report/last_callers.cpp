#include "report/last_callers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "figures/caller_name.h"
#include "log/block_rules.h"
#include "log/connect_line.h"
#include "log/log_format.h"
#include "platform/dos_text_reader.h"
#include "platform/input_file.h"

namespace {

// A login takes its speed from a "CONNECT" line a few reads back, as the
// daily scan does (connect_line.h): the window holds the reads up to there.
constexpr std::size_t windowReads = farthestConnectBack + 1;
constexpr std::size_t slotSize = dosLineSize;

struct Window {
  char text[windowReads][slotSize];
  std::size_t length[windowReads];
  std::size_t reads = 0;  // how many have been taken

  // The read `back` reads before the newest (0: the newest); null before
  // the first.
  const char* read(std::size_t back, std::size_t& size) const {
    if (back >= reads)
      return nullptr;
    std::size_t slot = (reads - 1 - back) % windowReads;
    size = length[slot];
    return text[slot];
  }
};

struct TailState {
  int node;
  bool inBlock = false;
  int day = 0;
  int openedAt = -1;            // the minute of the day the block opened at; -1: no time
  std::vector<LastCall> calls;  // in the log's order
  DateLineCache dates{{}, 0, -1};
};

// The minute of the day a time stamp gives, or -1 for one of other bytes
// than a time's.
int minuteOfDay(ClockTime time) {
  if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59)
    return -1;
  return time.hour * 60 + time.minute;
}

// The block rules of every scan (block_rules.h), for the latest block
// opened, whatever its day.
void examine(TailState& state, const Window& window) {
  std::size_t length = 0;
  const char* line = window.read(0, length);
  std::size_t previousLength = 0;
  const char* previous = window.read(1, previousLength);
  int day = -1;
  if (previous != nullptr && isConnectLine(previous, previousLength))
    day = dayOpenedBy(state.dates, line, length);
  if (day >= 0) {
    state.inBlock = true;
    state.day = day;
    state.openedAt = minuteOfDay(parseClock(line));
  }
  if (closesBlocks(line, length))
    state.inBlock = false;
  if (!state.inBlock)
    return;
  if (hasText(line, length, loginText)) {
    LastCall call{
        state.node, state.day, parseClock(line), std::string(callerName(line, length)), false, 0,
        false,      0};
    // A caller who connected before midnight and logged in after it came
    // on the next day.
    int loggedInAt = minuteOfDay(call.login);
    if (loggedInAt >= 0 && loggedInAt < state.openedAt)
      ++call.day;
    for (std::size_t back = nearestConnectBack; back < windowReads; ++back) {
      std::size_t size = 0;
      const char* earlier = window.read(back, size);
      if (earlier != nullptr && isConnectLine(earlier, size)) {
        ConnectLine connect = readConnectLine(earlier, size);
        call.hasSpeed = connect.hasSpeed;
        call.speed = connect.speed;
        break;
      }
    }
    state.calls.push_back(call);
  } else if (hasText(line, length, logoutText) && !state.calls.empty() &&
             !state.calls.back().loggedOut) {
    LastCall& call = state.calls.back();
    call.loggedOut = true;
    call.minutes = minutesBetween(call.login, parseClock(line));
  }
}

// The logins from file offset `begin` on.  A block open at `begin` is not
// known there, and its logins are not taken: only those of blocks whose
// opening lines lie in the tail, which are exactly what a scan of the
// whole log would find for them.
bool scanTail(int fd, unsigned long long begin, unsigned long long end, TailState& state,
              FileError& error) {
  constexpr std::size_t bufferSize = 64 * 1024;
  std::unique_ptr<char[]> buffer(new char[bufferSize]);
  auto window = std::make_unique<Window>();
  std::memset(window->text, 0, sizeof window->text);
  DosTextReader reader(fd, buffer.get(), bufferSize, begin, end);
  bool atLineStart = begin == 0;
  for (;;) {
    char line[dosLineSize];
    DosRead read = reader.readLine(line);
    if (read.length > 0 && atLineStart) {
      std::size_t slot = window->reads % windowReads;
      std::memcpy(window->text[slot], line, read.length);
      std::memset(window->text[slot] + read.length, 0, slotSize - read.length);
      window->length[slot] = read.length;
      ++window->reads;
      examine(state, *window);
    }
    if (read.length > 0 && line[read.length - 1] == '\n')
      atLineStart = true;
    if (read.metEnd)
      break;
  }
  if (reader.failed()) {
    error = fileErrorNow("read");
    return false;
  }
  return true;
}

// Matched as the figure scan matches the callers it leaves out.
bool leftOutName(const std::vector<std::string>& leftOut, const std::string& name) {
  std::string key = callerNameKey(name);
  return std::any_of(leftOut.begin(), leftOut.end(),
                     [&](const std::string& out) { return callerNameKey(out) == key; });
}

}  // namespace

bool lastCallsOfLog(const std::string& path, int node, std::size_t count, int lastDay,
                    const std::vector<std::string>& leftOut, std::vector<LastCall>& calls,
                    FileError& error) {
  calls.clear();
  FileInfo info{};
  int fd = openInput(path.c_str(), Links::follow, info, error);
  if (fd < 0)
    return false;
  // A tail of 64 KiB holds a few hundred sessions; where it holds too few,
  // a tail four times as long is read, up to the whole log.
  unsigned long long tail = 64 * 1024;
  bool read = true;
  for (;;) {
    unsigned long long begin = info.size > tail ? info.size - tail : 0;
    TailState state;
    state.node = node;
    read = scanTail(fd, begin, info.size, state, error);
    if (!read)
      break;
    std::erase_if(state.calls, [&](const LastCall& call) {
      return call.day > lastDay || leftOutName(leftOut, call.name);
    });
    if (state.calls.size() >= count || begin == 0) {
      std::size_t first = state.calls.size() > count ? state.calls.size() - count : 0;
      calls.assign(state.calls.rbegin(),
                   state.calls.rbegin() + static_cast<std::ptrdiff_t>(state.calls.size() - first));
      break;
    }
    tail *= 4;
  }
  fsClose(fd);
  return read;
}

std::string loginTimeText(const LastCall& call) {
  // A time stamp of other bytes than digits is no time to show.
  if (call.login.hour < 0 || call.login.hour > 23 || call.login.minute < 0 ||
      call.login.minute > 59)
    return "??:??";
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", call.login.hour, call.login.minute);
  return text;
}

std::vector<LastCall> newestFirst(const std::vector<std::vector<LastCall>>& lists,
                                  std::size_t count) {
  std::vector<LastCall> all;
  for (const std::vector<LastCall>& list : lists)
    all.insert(all.end(), list.begin(), list.end());
  auto minuteOf = [](const LastCall& call) {
    return (static_cast<long long>(call.day) * 24 + call.login.hour) * 60 + call.login.minute;
  };
  std::stable_sort(all.begin(), all.end(),
                   [&](const LastCall& a, const LastCall& b) { return minuteOf(a) > minuteOf(b); });
  if (all.size() > count)
    all.resize(count);
  return all;
}
