#include "figures/figure_blocks.h"

#include <algorithm>
#include <cstring>

#include "core/calendar.h"
#include "figures/caller_name.h"
#include "figures/figure_sums.h"
#include "log/block_rules.h"
#include "log/event_rows.h"
#include "log/log_format.h"
#include "log/message_line.h"

namespace {

// The caller's figure that a plain row's counter also counts, if any.
struct CallerCounter {
  std::int16_t DayStatistics::*counter;
  std::int32_t CallerFigures::*callerFigure;
};

const CallerCounter callerCounters[] = {
    {&DayStatistics::sysopPages, &CallerFigures::pages},
    {&DayStatistics::uploads, &CallerFigures::uploads},
    {&DayStatistics::downloads, &CallerFigures::downloads},
    {&DayStatistics::doorsOpened, &CallerFigures::doors},
};

const int onlineMinutesValue = dayValueIndex(&DayStatistics::onlineMinutes);
const int loginsValue = dayValueIndex(&DayStatistics::logins);
const int messagesValue = dayValueIndex(&DayStatistics::messagesEntered);
const int newUsersValue = dayValueIndex(&DayStatistics::newUsers);
const int iemsiValue = dayValueIndex(&DayStatistics::iemsiLogins);
const int firstSpeedValue = speedValueIndex(0);

// The caller's figure that plain row i also counts, or null.
std::int32_t CallerFigures::*callerFigureOf(int i) {
  for (const CallerCounter& counter : callerCounters) {
    if (counter.counter == plainEventRows[i].counter)
      return counter.callerFigure;
  }
  return nullptr;
}

KindCount countOf(int slot, std::int32_t CallerFigures::*callerFigure) {
  return KindCount{slot, 1, std::uint64_t{1} << slot,
                   callerFigure != nullptr ? callerFigure : &CallerFigures::calls,
                   callerFigure != nullptr ? 1 : 0};
}

KindCounts makeKindCounts() {
  KindCounts table{};
  // Other reads add nothing anywhere.
  table.kinds[otherRead] = KindCount{0, 0, 0, &CallerFigures::calls, 0};
  for (int i = 0; i < plainRowCount; ++i)
    table.kinds[firstPlainRead + i] =
        countOf(dayValueIndex(plainEventRows[i].counter), callerFigureOf(i));
  table.message = countOf(messagesValue, &CallerFigures::messages);
  return table;
}

// ---- counts of a stretch ----

// The shared counts' bits of the day's values and of the calls by hour.
constexpr std::uint64_t valueSlots = (std::uint64_t{1} << dayValueCount) - 1;
constexpr std::uint64_t hourSlots = ((std::uint64_t{1} << hoursPerDay) - 1) << callsByHourSlot;

template <int N>
void countIn(StretchCounts<N>& counts, int slot, std::int64_t n) {
  counts.value[slot] += n;
  counts.touched |= std::uint64_t{1} << slot;
}

template <int N>
void addCounts(StretchCounts<N>& total, const StretchCounts<N>& more) {
  for (std::uint64_t bits = more.touched; bits != 0; bits &= bits - 1) {
    int slot = __builtin_ctzll(bits);
    total.value[slot] += more.value[slot];
  }
  total.touched |= more.touched;
}

template <int N>
void clearCounts(StretchCounts<N>& counts) {
  for (std::uint64_t bits = counts.touched; bits != 0; bits &= bits - 1)
    counts.value[__builtin_ctzll(bits)] = 0;
  counts.touched = 0;
}

// ---- callers ----

// The low `n` bytes of a word, for n up to 8.
std::uint64_t lowBytes(std::size_t n) {
  return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
}

// The name's key, read as words: readSlack bytes after it are readable.
CallerKey keyOf(std::string_view name) {
  std::size_t n = name.size();
  std::uint64_t words[2] = {0, 0};
  if (n > 0)
    std::memcpy(words, name.data(), sizeof words);
  return CallerKey{{words[0] & lowBytes(n), words[1] & lowBytes(n > 8 ? n - 8 : 0)},
                   static_cast<std::uint32_t>(n),
                   0};
}

std::size_t keyHash(const CallerKey& key) {
  std::uint64_t hash =
      (key.head[0] * 0x9e3779b97f4a7c15ull) ^ (key.head[1] * 0xc2b2ae3d27d4eb4full) ^ key.length;
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

bool sameKey(const CallerKey& a, const CallerKey& b) {
  return a.head[0] == b.head[0] && a.head[1] == b.head[1] && a.length == b.length;
}

void placeCaller(std::vector<CallerKey>& slots, const CallerKey& key) {
  std::size_t mask = slots.size() - 1;
  for (std::size_t at = keyHash(key) & mask;; at = (at + 1) & mask) {
    if (slots[at].number == 0) {
      slots[at] = key;
      return;
    }
  }
}

// Twice as many slots once half are taken, so that a search ends soon.
void growCallerIndex(CallerIndex& index) {
  if (index.names.size() * 2 < index.slots.size())
    return;
  std::vector<CallerKey> slots(index.slots.empty() ? 1024 : index.slots.size() * 2,
                               CallerKey{{0, 0}, 0, 0});
  for (const CallerKey& key : index.slots) {
    if (key.number != 0)
      placeCaller(slots, key);
  }
  index.slots.swap(slots);
}

// The caller's number; `name` stands in a read, with readSlack bytes after
// it.  Names longer than a key are told apart by their whole text.
std::uint32_t callerId(FigureBlocks& blocks, std::string_view name) {
  CallerIndex& index = blocks.callers;
  growCallerIndex(index);
  CallerKey key = keyOf(name);
  std::size_t mask = index.slots.size() - 1;
  for (std::size_t at = keyHash(key) & mask;; at = (at + 1) & mask) {
    const CallerKey& slot = index.slots[at];
    if (slot.number == 0)
      break;
    if (sameKey(slot, key) &&
        (key.length <= sizeof key.head || index.names[slot.number - 1] == name))
      return slot.number - 1;
  }
  std::uint32_t id = static_cast<std::uint32_t>(index.names.size());
  index.names.emplace_back(name);
  key.number = id + 1;
  placeCaller(index.slots, key);
  blocks.callerLeftOut.push_back(!blocks.leftOutKeys.empty() &&
                                 blocks.leftOutKeys.count(callerNameKey(name)) != 0);
  return id;
}

bool counted(const FigureBlocks& blocks, std::int32_t caller) {
  return caller >= 0 && !blocks.callerLeftOut[static_cast<std::size_t>(caller)];
}

bool leftOut(const FigureBlocks& blocks, std::int32_t caller) {
  return caller >= 0 && blocks.callerLeftOut[static_cast<std::size_t>(caller)];
}

// Whether the shared caller is one left out (with a day under it).
bool groupLeftOut(const FigureBlocks& blocks) {
  return !blocks.joined.empty() && leftOut(blocks, blocks.groupCaller);
}

// ---- stretches ----

Stretch& lastStretch(FigureBlocks& blocks) {
  return blocks.stretches[static_cast<std::size_t>(blocks.stretchCount - 1)];
}

void clearStretch(Stretch& stretch, std::size_t namesBegin) {
  clearCounts(stretch.shared);
  stretch.speeds.clear();
  stretch.namesBegin = namesBegin;
  stretch.minutes = noMinutes;
  clearCounts(stretch.minutesByHour);
  stretch.callers.clear();
  forgetPlaces(stretch.callerPlaces);
  clearCounts(stretch.leftOut);
  stretch.longest = Session{};
}

Stretch emptyStretch() {
  Stretch stretch{};
  stretch.minutes = noMinutes;
  return stretch;
}

int beginStretch(FigureBlocks& blocks) {
  if (static_cast<std::size_t>(blocks.stretchCount) == blocks.stretches.size())
    blocks.stretches.push_back(emptyStretch());
  ++blocks.stretchCount;
  clearStretch(lastStretch(blocks), blocks.names.size());
  blocks.groupSlot = -1;
  return blocks.stretchCount - 1;
}

CallerFigures& groupCallerFigures(FigureBlocks& blocks) {
  Stretch& stretch = lastStretch(blocks);
  if (blocks.groupSlot < 0)
    blocks.groupSlot = static_cast<int>(placeOf(stretch.callers, stretch.callerPlaces,
                                                static_cast<std::uint32_t>(blocks.groupCaller)));
  return stretch.callers[static_cast<std::size_t>(blocks.groupSlot)].figures;
}

// ---- what a read does to the days ----

// `n` to value `slot` of a day under its own login, for a caller left out,
// or in case its login before this part of the log is one.
void leaveOutOwn(FigureBlocks& blocks, DayEntry& entry, int slot, std::int64_t n) {
  if (entry.haveLogin) {
    if (leftOut(blocks, entry.caller))
      addCount(entry.figures.leftOutValues[slot], n);
  } else if (blocks.partOfLog) {
    countIn(entry.earlyValues, slot, n);
  }
}

// One to a shared count, and to what the callers left out add to it for
// the open days they are under.
void shareCount(FigureBlocks& blocks, int slot) {
  Stretch& stretch = lastStretch(blocks);
  countIn(stretch.shared, slot, 1);
  if (blocks.leftOutKeys.empty() || slot >= dayValueCount)
    return;
  if (groupLeftOut(blocks))
    countIn(stretch.leftOut, slot, 1);
  for (int index : blocks.newcomers)
    leaveOutOwn(blocks, blocks.days[static_cast<std::size_t>(index)], slot, 1);
}

// One to the figure of the caller each open day is under.
void countForCallers(FigureBlocks& blocks, std::int32_t CallerFigures::*figure) {
  if (!blocks.options.keepCallers)
    return;
  if (!blocks.joined.empty() && counted(blocks, blocks.groupCaller))
    groupCallerFigures(blocks).*figure += 1;
  for (int index : blocks.newcomers) {
    DayEntry& entry = blocks.days[static_cast<std::size_t>(index)];
    if (counted(blocks, entry.caller))
      figuresOf(entry.figures.callers, entry.callerPlaces,
                static_cast<std::uint32_t>(entry.caller)).*
          figure += 1;
    else if (!entry.haveLogin)
      entry.earlyCaller.*figure += 1;
  }
}

// The CONNECT line a login takes its speed from (connect_line.h).  False
// when there is none.
bool connectLineFor(const LookBack& look, ConnectLine& line) {
  for (int k = 0; k < 2; ++k) {
    int i = k == 0 ? look.newest : 1 - look.newest;
    if (look.connectAt[i] == noRead)
      return false;
    std::uint64_t back = look.reads - look.connectAt[i];
    if (back >= nearestConnectBack) {
      if (back > farthestConnectBack)
        return false;
      line = readConnectLine(look.connectText[i], look.connectLength[i]);
      return true;
    }
  }
  return false;
}

// The days opened since the last login take this one.  While no day
// shares a login yet, they all take it at once where they stand; otherwise
// they join those that do from a new stretch on.
void joinNewcomers(FigureBlocks& blocks) {
  if (blocks.newcomers.empty())
    return;
  int stretch = blocks.joined.empty() ? blocks.stretchCount - 1 : beginStretch(blocks);
  for (int index : blocks.newcomers) {
    blocks.days[static_cast<std::size_t>(index)].joinStretch = stretch;
    blocks.joined.push_back(index);
  }
  blocks.newcomers.clear();
}

void takeLogin(FigureBlocks& blocks, const char* text, std::size_t length) {
  ConnectLine line;
  const ConnectLine* connect = connectLineFor(blocks.look, line) ? &line : nullptr;
  // The login's speeds are its caller's, whom every open day takes.
  std::uint32_t speeds = connect != nullptr ? connect->tableSpeeds : 0;
  for (std::uint32_t bits = speeds; bits != 0; bits &= bits - 1) {
    countIn(lastStretch(blocks).shared, firstSpeedValue + __builtin_ctz(bits), 1);
    countIn(lastStretch(blocks).shared, loginsValue, 1);
  }
  joinNewcomers(blocks);
  blocks.groupLogin = parseClock(text);
  blocks.groupCaller = static_cast<std::int32_t>(callerId(blocks, callerName(text, length)));
  blocks.groupSlot = -1;
  Stretch& stretch = lastStretch(blocks);
  if (leftOut(blocks, blocks.groupCaller)) {
    for (std::uint32_t bits = speeds; bits != 0; bits &= bits - 1) {
      countIn(stretch.leftOut, firstSpeedValue + __builtin_ctz(bits), 1);
      countIn(stretch.leftOut, loginsValue, 1);
    }
    for (int index : blocks.open)
      noteLeftOutCaller(blocks.days[static_cast<std::size_t>(index)].figures,
                        static_cast<std::uint32_t>(blocks.groupCaller));
    return;
  }
  if (!counted(blocks, blocks.groupCaller))
    return;
  countIn(stretch.shared, callsSlot, 1);
  if (connect != nullptr && connect->hasSpeed)
    ++callsOf(stretch.speeds, connect->speed);
  else
    countIn(stretch.shared, callsWithoutSpeedSlot, 1);
  if (isClockTime(blocks.groupLogin))
    countIn(stretch.shared, callsByHourSlot + blocks.groupLogin.hour, 1);
  if (blocks.options.keepCallers)
    groupCallerFigures(blocks).calls += 1;
}

void logoutShared(FigureBlocks& blocks, ClockTime logout) {
  int minutes = minutesBetween(blocks.groupLogin, logout);
  Stretch& stretch = lastStretch(blocks);
  stretch.minutes = owedAfterLogout(stretch.minutes, minutes);
  if (leftOut(blocks, blocks.groupCaller))
    countIn(stretch.leftOut, onlineMinutesValue, minutes);
  if (!counted(blocks, blocks.groupCaller))
    return;
  if (blocks.options.keepCallers)
    groupCallerFigures(blocks).minutes += minutes;
  spreadOverHours(blocks.groupLogin, logout, minutes,
                  [&stretch](int hour, int n) { countIn(stretch.minutesByHour, hour, n); });
  if (isClockTime(blocks.groupLogin) && isClockTime(logout))
    takeLonger(stretch.longest,
               Session{minutes, static_cast<std::uint32_t>(blocks.groupCaller), blocks.groupLogin});
}

void logoutOwn(FigureBlocks& blocks, DayEntry& entry, ClockTime logout) {
  if (!entry.haveLogin) {
    if (blocks.partOfLog)
      entry.earlyLogouts.push_back(logout);
    return;
  }
  int minutes = minutesBetween(entry.loginTime, logout);
  entry.minutes = owedAfterLogout(entry.minutes, minutes);
  if (leftOut(blocks, entry.caller))
    addCount(entry.figures.leftOutValues[onlineMinutesValue], minutes);
  addOwnSession(entry.figures, entry.callerPlaces, entry.loginTime, logout,
                counted(blocks, entry.caller) ? entry.caller : -1, blocks.options.keepCallers);
}

void takeLogout(FigureBlocks& blocks, const char* text) {
  ClockTime logout = parseClock(text);
  if (!blocks.joined.empty())
    logoutShared(blocks, logout);
  for (int index : blocks.newcomers)
    logoutOwn(blocks, blocks.days[static_cast<std::size_t>(index)], logout);
}

void takeNewUser(FigureBlocks& blocks) {
  shareCount(blocks, newUsersValue);
  const LookBack& look = blocks.look;
  NameSpan name = newUserNameSpan(look.previousLength);
  blocks.names.emplace_back(look.previous + name.begin, name.end - name.begin);
}

// Whether an IEMSI line repeats one of its session (event_rows.h).
bool remoteTwoBack(const LookBack& look) {
  return look.remoteAt[0] + iemsiRepeatBack == look.reads ||
         look.remoteAt[1] + iemsiRepeatBack == look.reads;
}

// A message entered: " message " and " entered" anywhere in the read.
void countMessage(FigureBlocks& blocks, const char* text, std::size_t length,
                  std::uint64_t enteredPlaces) {
  if (enteredPlaces != 0 && entersMessage(text, length, enteredPlaces)) {
    shareCount(blocks, messagesValue);
    countForCallers(blocks, &CallerFigures::messages);
  }
}

// Every row in the order of the table, for a read of a block that is not
// a plain row.  At most one of the rows at the event column matches, and
// only a login changes what the others count for, so it comes first and
// the rest in any order.
void countEvents(FigureBlocks& blocks, const char* text, std::size_t length, ReadKind kind,
                 std::uint64_t enteredPlaces) {
  if (kind == loginRead)
    takeLogin(blocks, text, length);
  else if (kind == iemsiRead && !remoteTwoBack(blocks.look))
    shareCount(blocks, iemsiValue);
  countMessage(blocks, text, length, enteredPlaces);
  if (kind == newUserRead)
    takeNewUser(blocks);
  else if (kind == logoutRead)
    takeLogout(blocks, text);
}

// ---- opening and closing ----

int entryIndexFor(FigureBlocks& blocks, int day) {
  std::int32_t& index = blocks.entryOfDay[static_cast<std::size_t>(day)];
  if (index < 0) {
    index = static_cast<std::int32_t>(blocks.days.size());
    DayEntry entry{};
    entry.figures.day = day;
    entry.caller = -1;
    entry.minutes = noMinutes;
    blocks.days.push_back(std::move(entry));
  }
  return index;
}

void openBlock(FigureBlocks& blocks, int day) {
  int index = entryIndexFor(blocks, day);
  DayEntry& entry = blocks.days[static_cast<std::size_t>(index)];
  if (entry.open)
    return;
  entry.open = true;
  entry.openStretch = beginStretch(blocks);
  entry.joinStretch = -1;
  blocks.open.push_back(index);
  blocks.newcomers.push_back(index);
}

// Adds `earlier`, the stretch before those summed so far, to the sums.
void addEarlierStretch(FigureBlocks& blocks, const Stretch& earlier) {
  Stretch& sums = blocks.sums;
  addCounts(sums.shared, earlier.shared);
  for (const SpeedCalls& entry : earlier.speeds)
    addCount(callsOf(sums.speeds, entry.speed), entry.calls);
  sums.namesBegin = earlier.namesBegin;
  sums.minutes = composeMinutes(earlier.minutes, sums.minutes);
  addCounts(sums.minutesByHour, earlier.minutesByHour);
  std::vector<std::int32_t>& slots = blocks.sumsSlotOfCaller;
  for (const CallerDay& entry : earlier.callers) {
    if (slots.size() <= entry.caller)
      slots.resize(blocks.callers.names.size(), -1);
    std::int32_t& slot = slots[entry.caller];
    if (slot < 0) {
      slot = static_cast<std::int32_t>(sums.callers.size());
      sums.callers.push_back(CallerDay{entry.caller, CallerFigures{}});
    }
    addCallerFigures(sums.callers[static_cast<std::size_t>(slot)].figures, entry.figures);
  }
  Session later = sums.longest;
  sums.longest = earlier.longest;
  takeLonger(sums.longest, later);
  addCounts(sums.leftOut, earlier.leftOut);
}

// What every day open in the stretches takes from them.
void takeShared(DayFigures& figures, const Stretch& stretches,
                const std::vector<std::string>& names) {
  const StretchCounts<sharedSlots>& counts = stretches.shared;
  // Counters only go up, one at a time, and stop at the top.
  for (std::uint64_t bits = counts.touched & valueSlots; bits != 0; bits &= bits - 1) {
    int slot = __builtin_ctzll(bits);
    std::int16_t& value = figures.values[slot];
    value =
        static_cast<std::int16_t>(std::min<std::int64_t>(INT16_MAX, value + counts.value[slot]));
  }
  for (std::uint64_t bits = counts.touched & hourSlots; bits != 0; bits &= bits - 1) {
    int slot = __builtin_ctzll(bits);
    addCount(figures.callsByHour[slot - callsByHourSlot], counts.value[slot]);
  }
  if ((counts.touched >> callsSlot & 1) != 0)
    addCount(figures.calls, counts.value[callsSlot]);
  if ((counts.touched >> callsWithoutSpeedSlot & 1) != 0)
    addCount(figures.callsWithoutSpeed, counts.value[callsWithoutSpeedSlot]);
  for (const SpeedCalls& entry : stretches.speeds)
    addCount(callsOf(figures.callsBySpeed, entry.speed), entry.calls);
  figures.newUserNames.insert(figures.newUserNames.end(),
                              names.begin() + static_cast<std::ptrdiff_t>(stretches.namesBegin),
                              names.end());
}

// What a day that shares the latest login takes from the stretches since it
// joined.
void takeJoined(FigureBlocks& blocks, DayEntry& entry, const Stretch& stretches) {
  DayFigures& figures = entry.figures;
  std::int16_t& minutes = figures.values[onlineMinutesValue];
  minutes = applyMinutes(stretches.minutes, minutes);
  entry.minutes = composeMinutes(entry.minutes, stretches.minutes);
  const StretchCounts<hoursPerDay>& hours = stretches.minutesByHour;
  for (std::uint64_t bits = hours.touched; bits != 0; bits &= bits - 1) {
    int hour = __builtin_ctzll(bits);
    addCount(figures.minutesByHour[hour], hours.value[hour]);
  }
  for (const CallerDay& caller : stretches.callers)
    addCallerFigures(figuresOf(figures.callers, entry.callerPlaces, caller.caller), caller.figures);
  takeLonger(figures.longestSession, stretches.longest);
  for (std::uint64_t bits = stretches.leftOut.touched; bits != 0; bits &= bits - 1) {
    int slot = __builtin_ctzll(bits);
    addCount(figures.leftOutValues[slot], stretches.leftOut.value[slot]);
  }
  entry.haveLogin = true;
  entry.loginTime = blocks.groupLogin;
  entry.caller = blocks.groupCaller;
}

void clearSums(FigureBlocks& blocks) {
  for (const CallerDay& entry : blocks.sums.callers)
    blocks.sumsSlotOfCaller[entry.caller] = -1;
  clearStretch(blocks.sums, 0);
}

// A line of dashes, or the end of the log: every open day takes what the
// stretches since its opening hold.  One stretch, the usual case, is taken
// as it is; more are summed from the last back to the first.
void closeBlocks(FigureBlocks& blocks) {
  if (blocks.stretchCount == 1 && blocks.open.size() == 1) {
    // One day, opened and perhaps joined in the one stretch.
    const Stretch& stretch = blocks.stretches[0];
    DayEntry& entry = blocks.days[static_cast<std::size_t>(blocks.open[0])];
    if (!blocks.joined.empty())
      takeJoined(blocks, entry, stretch);
    takeShared(entry.figures, stretch, blocks.names);
    entry.open = false;
    blocks.stretchCount = 0;
    blocks.open.clear();
    blocks.joined.clear();
    blocks.newcomers.clear();
    blocks.names.clear();
    return;
  }
  auto opened = blocks.open.rbegin();
  auto joined = blocks.joined.rbegin();
  bool single = blocks.stretchCount == 1;
  for (int s = blocks.stretchCount - 1; s >= 0; --s) {
    const Stretch& stretch = blocks.stretches[static_cast<std::size_t>(s)];
    if (!single)
      addEarlierStretch(blocks, stretch);
    const Stretch& sums = single ? stretch : blocks.sums;
    for (; joined != blocks.joined.rend() &&
           blocks.days[static_cast<std::size_t>(*joined)].joinStretch == s;
         ++joined)
      takeJoined(blocks, blocks.days[static_cast<std::size_t>(*joined)], sums);
    for (; opened != blocks.open.rend() &&
           blocks.days[static_cast<std::size_t>(*opened)].openStretch == s;
         ++opened) {
      DayEntry& entry = blocks.days[static_cast<std::size_t>(*opened)];
      takeShared(entry.figures, sums, blocks.names);
      entry.open = false;
    }
  }
  if (!single)
    clearSums(blocks);
  blocks.stretchCount = 0;
  blocks.open.clear();
  blocks.joined.clear();
  blocks.newcomers.clear();
  blocks.names.clear();
}

// ---- the reads before ----

void rememberConnect(LookBack& look, const char* text, std::size_t length) {
  int older = 1 - look.newest;
  look.connectAt[older] = look.reads;
  std::memcpy(look.connectText[older], text, length);
  look.connectLength[older] = length;
  look.newest = older;
}

void rememberRemote(LookBack& look) {
  look.remoteAt[1] = look.remoteAt[0];
  look.remoteAt[0] = look.reads;
}

// Where the reads of the usual case count: the last stretch, and the
// shared caller's figures there.  The callers of days that wait for their
// first login, and a shared caller not yet in the last stretch, are left
// to the slow way, which enters it there the first time it counts.
void refreshHot(FigureBlocks& blocks) {
  FigureHot& hot = blocks.hot;
  bool open = !blocks.open.empty();
  hot.mode = lastReadIsConnect(blocks) ? ReadMode::afterConnect
             : open                    ? ReadMode::counting
                                       : ReadMode::passing;
  hot.caller = &hot.unused;
  hot.callerCounts = 0;
  hot.callersApart = 0;
  if (!open)
    return;
  Stretch& stretch = lastStretch(blocks);
  hot.shared = stretch.shared.value;
  hot.touched = &stretch.shared.touched;
  if (hot.mode == ReadMode::counting && !blocks.leftOutKeys.empty() &&
      (!blocks.newcomers.empty() || groupLeftOut(blocks))) {
    hot.mode = ReadMode::apart;
    return;
  }
  if (!blocks.options.keepCallers)
    return;
  if (!blocks.newcomers.empty()) {
    hot.callersApart = 1;
    return;
  }
  if (!counted(blocks, blocks.groupCaller))
    return;
  if (blocks.groupSlot < 0) {
    hot.callersApart = 1;
    return;
  }
  hot.caller = &stretch.callers[static_cast<std::size_t>(blocks.groupSlot)].figures;
  hot.callerCounts = 1;
}

// Empties the days' index for the days about to be handed out.
void forgetDays(FigureBlocks& blocks) {
  for (const DayEntry& entry : blocks.days)
    blocks.entryOfDay[static_cast<std::size_t>(entry.figures.day)] = -1;
}

}  // namespace

void initFigureBlocks(FigureBlocks& blocks, const FigureOptions& options) {
  // The days' index is large, and the scan of a part of a log may be
  // short: once the days are handed out, the index is kept, emptied.
  std::vector<std::int32_t> entryOfDay;
  if (blocks.days.empty() && blocks.entryOfDay.size() == calendarDayCount)
    entryOfDay.swap(blocks.entryOfDay);
  else
    entryOfDay.assign(calendarDayCount, -1);
  blocks = FigureBlocks{};
  blocks.options = options;
  for (const std::string& name : options.leftOut)
    blocks.leftOutKeys.insert(callerNameKey(name));
  blocks.entryOfDay.swap(entryOfDay);
  blocks.groupCaller = -1;
  blocks.groupSlot = -1;
  blocks.sums = emptyStretch();
  LookBack& look = blocks.look;
  look.connectAt[0] = look.connectAt[1] = noRead;
  look.remoteAt[0] = look.remoteAt[1] = noRead;
  look.previous = "";
  forgetDateLines(blocks.dateLines);
  refreshHot(blocks);
}

void resumeFigureReads(FigureBlocks& blocks, const char* previous, std::size_t length) {
  LookBack& look = blocks.look;
  look.connectAt[0] = look.connectAt[1] = noRead;
  look.remoteAt[0] = look.remoteAt[1] = noRead;
  ++look.reads;
  ReadKind kind = readKind(previous, length);
  if (kind == connectRead)
    rememberConnect(look, previous, length);
  else if (kind == iemsiRead)
    rememberRemote(look);
  look.previous = previous;
  look.previousLength = length;
  refreshHot(blocks);
}

void holdPreviousRead(FigureBlocks& blocks, char* slot) {
  LookBack& look = blocks.look;
  if (look.previous != slot)
    std::memmove(slot, look.previous, look.previousLength);
  look.previous = slot;
}

namespace {

// The rules of a read that is not a plain row, or that follows a CONNECT
// line, in the order of the table.
void examineRead(FigureBlocks& blocks, const char* text, std::size_t length, ReadKind kind,
                 std::uint64_t enteredPlaces) {
  LookBack& look = blocks.look;
  bool afterConnect = look.connectAt[look.newest] + 1 == look.reads;
  if (kind == blockEndRead) {
    if (!blocks.open.empty())
      closeBlocks(blocks);
    return;
  }
  if (afterConnect) {
    int day = dayOpenedBy(blocks.dateLines, text, length);
    if (day >= 0)
      openBlock(blocks, day);
  }
  if (!blocks.open.empty()) {
    if (kind < loginRead) {
      const KindCount& count = kindCounts.kinds[kind];
      if (count.add != 0)
        shareCount(blocks, count.slot);
      if (count.callerAdd != 0)
        countForCallers(blocks, count.callerFigure);
    }
    countEvents(blocks, text, length, kind, enteredPlaces);
  }
  if (kind == connectRead)
    rememberConnect(look, text, length);
  else if (kind == iemsiRead)
    rememberRemote(look);
}

}  // namespace

void countForCallersApart(FigureBlocks& blocks, std::int32_t CallerFigures::*figure) {
  countForCallers(blocks, figure);
  refreshHot(blocks);
}

void examineOtherRead(FigureBlocks& blocks, const char* text, std::size_t length, ReadKind kind,
                      std::uint64_t enteredPlaces) {
  examineRead(blocks, text, length, kind, enteredPlaces);
  refreshHot(blocks);
}

LogFigures finishFigureBlocks(FigureBlocks& blocks) {
  if (!blocks.open.empty())
    closeBlocks(blocks);
  forgetDays(blocks);
  LogFigures result;
  result.days.reserve(blocks.days.size());
  for (DayEntry& entry : blocks.days) {
    putInOrder(entry.figures, blocks.options.callersInOrder);
    result.days.push_back(std::move(entry.figures));
  }
  std::sort(result.days.begin(), result.days.end(),
            [](const DayFigures& a, const DayFigures& b) { return a.day < b.day; });
  result.callers = std::move(blocks.callers.names);
  std::vector<DayEntry>().swap(blocks.days);  // its memory too: the days are many
  return result;
}

const KindCounts kindCounts = makeKindCounts();

FigurePart finishFigurePart(FigureBlocks& blocks) {
  if (!blocks.open.empty())
    closeBlocks(blocks);
  forgetDays(blocks);
  FigurePart part;
  part.days.swap(blocks.days);
  part.callers = std::move(blocks.callers.names);
  return part;
}
