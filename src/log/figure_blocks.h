// The session blocks of every day at once, with every figure of each day:
// for each day D exactly what a daily scan with yesterday = D counts, and
// the figures kelbro-report adds to them (day_figures.h).
//
// All days see the same reads, so what a read matches is found once and
// taken by every day whose block is open.  What a day takes from a read
// depends on the day only through its latest login: its time, from which a
// logout counts, and the caller to whom the read's doings belong.  Once a
// "Login:" line has come, every open day shares that login, until a line of
// dashes closes them all.
//
// So the lines are counted into stretches rather than into days: a new
// stretch begins where a day's block opens and where the days opened since
// the last login take one.  A day takes the counts of every stretch from its
// opening on, and the doings under the shared login from the stretch where
// it joined; when the blocks close, the stretches are summed from the last
// to the first, and each day takes the sum from its own stretch on.  Even a
// log whose blocks never close, where every day stays open to the end,
// costs each line once.  Only a day opened since the last login goes its
// own way for a while, under its own earlier login.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "log/connect_line.h"
#include "log/day_figures.h"
#include "platform/dos_text_reader.h"

// Callers whose sessions the report's own figures leave out (the sysop,
// test logins), by the name after "Login:".  The daily scan's numbers count
// them all the same.
struct FigureOptions {
  std::vector<std::string> leftOut;
  // Whether each day keeps its callers' figures: they cost time and memory
  // that a report without a view of callers need not spend.
  bool keepCallers = true;
};

// Counts of one stretch, and their sums: up to 64 numbers, with a bit for
// each one that is not 0, so that a stretch of a few lines costs a few adds.
template <int N>
struct StretchCounts {
  static_assert(N <= 64);
  std::int64_t value[N];
  std::uint64_t touched;
};

// Shared counts: the daily scan's numbers, then the calls.
constexpr int callsSlot = dayValueCount;
constexpr int callsWithoutSpeedSlot = dayValueCount + 1;
constexpr int callsByHourSlot = dayValueCount + 2;
constexpr int sharedSlots = callsByHourSlot + hoursPerDay;

// Saturating additions of minutes, composed: min(high, max(low, x + shift)).
struct MinuteSum {
  std::int64_t shift;
  std::int64_t low;
  std::int64_t high;
};

// The counts of a stretch of lines, or their sum over several stretches.
struct Stretch {
  // Taken by every day open in the stretch.
  StretchCounts<sharedSlots> shared;
  std::vector<SpeedCalls> speeds;
  std::size_t namesBegin;  // the new users' names of the stretch begin here
  // Taken by the days that share the latest login.
  MinuteSum minutes;
  StretchCounts<hoursPerDay> minutesByHour;
  std::vector<CallerDay> callers;
  Session longest;
};

// The last reads, as far back as any rule looks.
struct LookBack {
  std::uint64_t reads;  // reads examined so far
  // The latest two reads with "CONNECT" at the event column, by read number
  // plus one (0: none), connectAt[newest] the later; each is read only
  // when a login asks for its speed, since most are not.
  std::uint64_t connectAt[2];
  char connectText[2][dosLineSize];
  std::size_t connectLength[2];
  int newest;
  bool remote[2];        // the last read, and the one before, had "Remote is using"
  const char* previous;  // the last read, kept readable by the scanner
  std::size_t previousLength;
};

// A day the log has a block for.
struct DayEntry {
  DayFigures figures;
  // The day's latest login, as its daily scan keeps it between blocks.
  bool haveLogin;
  ClockTime loginTime;
  std::int32_t caller;  // -1: none yet
  // While its block is open: the stretches it counts from, and whether it
  // has taken the shared login (joinStretch >= 0).
  bool open;
  int openStretch;
  int joinStretch;
};

// The callers' names by number, and an open-addressed table from a name to
// its number: a login asks for one on every session.
struct CallerIndex {
  std::vector<std::string> names;
  std::vector<std::uint64_t> hashes;  // of each name
  std::vector<std::uint32_t> slots;   // number plus one; 0 empty; a power of two long
};

struct FigureBlocks {
  FigureOptions options;
  std::vector<DayEntry> days;
  std::vector<std::int32_t> entryOfDay;  // by day number; -1 for none
  CallerIndex callers;
  std::vector<bool> callerLeftOut;

  std::vector<int> open;           // entries with an open block, in the order they opened
  std::vector<int> joined;         // those that share the latest login, in the order they joined
  std::vector<int> newcomers;      // the others
  std::vector<Stretch> stretches;  // the first `stretchCount` are in use
  int stretchCount;
  int groupSlot;  // the shared caller's place in the last stretch's callers; -1 unknown
  ClockTime groupLogin;
  std::int32_t groupCaller;
  std::vector<std::string> names;  // the new users' names since the blocks opened
  // The sums of the stretches when the blocks close, kept from one closing
  // to the next, with the place of each caller in them (-1: none).
  Stretch sums;
  std::vector<std::int32_t> sumsSlotOfCaller;

  LookBack look;
  // The last date line's text and day, so that a block's date is read once.
  std::string lastDateText;
  int lastDateDay;
};

void initFigureBlocks(FigureBlocks& blocks, const FigureOptions& options);

// Applies every rule to one read of the log: `text` holds its `length`
// characters (up to any byte 0).  The last character may be the carriage
// return of a CR LF line end taken raw, in place of the line feed.  The
// read before it must stay readable at its place until this returns.
// `mayEnterMessage` false tells that the read holds no " entered".
void examineFigureRead(FigureBlocks& blocks, const char* text, std::size_t length,
                       bool mayEnterMessage = true);

// Whether a day's block is open.  While none is, only a date line can
// change anything, and only through the read just before it: a scanner may
// pass over other reads, and then tells `resumeFigureReads` the read before
// the next one it examines.
bool anyBlockOpen(const FigureBlocks& blocks);
void resumeFigureReads(FigureBlocks& blocks, const char* previous, std::size_t length);

// Copies the last read into `slot` (at least dosLineSize bytes) and keeps
// it there, for a scanner about to move or overwrite the bytes it stood in.
void holdPreviousRead(FigureBlocks& blocks, char* slot);

// Closes what is still open at the end of the log, and hands out the days
// in calendar order and the callers they name.
struct LogFigures {
  std::vector<DayFigures> days;
  std::vector<std::string> callers;
};
LogFigures finishFigureBlocks(FigureBlocks& blocks);
