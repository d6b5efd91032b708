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
#include <unordered_set>
#include <vector>

#include "figures/day_figures.h"
#include "figures/figure_sums.h"
#include "log/connect_line.h"
#include "log/date_line.h"
#include "log/message_line.h"
#include "log/read_kinds.h"
#include "platform/dos_text_reader.h"

// Callers whose sessions the report's own figures leave out (the sysop,
// test logins), by the name after "Login:", matched in either case
// (callerNameKey).  The daily scan's numbers count them all the same; what
// they add to them is kept apart (DayFigures::leftOutValues).
struct FigureOptions {
  std::vector<std::string> leftOut;
  // Whether each day keeps its callers' figures: they cost time and memory
  // that a report without a view of callers need not spend.
  bool keepCallers = true;
  // Whether each day's callers come out ascending by number.  The report
  // numbers callers anew and orders them only where it merges nodes.
  bool callersInOrder = true;
  // The bytes of each day that the caller makes from the figures at once
  // after the scan, for the scan in parts to make room for (parts_scan.h).
  std::size_t laterBytesPerDay = 0;
};

// The rules read a little beyond a read: up to readKindReach bytes from its
// start (read_kinds.h), and up to this many after its end.
constexpr std::size_t readSlack = 32;
static_assert(readSlack >= readKindReach);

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
  CallerPlaces callerPlaces;
  Session longest;
  // What the rows under a left-out shared caller add to the day values.
  StretchCounts<dayValueCount> leftOut;
};

// The last reads, as far back as any rule looks.  Reads are numbered from
// 1; a rule that looks back asks for the read a number before, and only the
// few reads that such a rule looks for are kept.
struct LookBack {
  std::uint64_t reads;  // the number of the read being examined
  // The latest two reads with "CONNECT" at the event column, by number
  // (noRead: none), connectAt[newest] the later; each is read only when a
  // login asks for its speed, since most are not.
  std::uint64_t connectAt[2];
  char connectText[2][dosLineSize + readSlack];
  std::size_t connectLength[2];
  int newest;
  std::uint64_t remoteAt[2];  // the latest two reads with "Remote is using", the same way
  const char* previous;       // the last read, kept readable by the scanner
  std::size_t previousLength;
};

constexpr std::uint64_t noRead = ~std::uint64_t{0};

// A day the log has a block for.
struct DayEntry {
  DayFigures figures;
  CallerPlaces callerPlaces;  // of figures.callers
  // The day's latest login, as its daily scan keeps it between blocks.
  bool haveLogin;
  ClockTime loginTime;
  std::int32_t caller;  // -1: none yet
  // While its block is open: the stretches it counts from, and whether it
  // has taken the shared login (joinStretch >= 0).
  bool open;
  int openStretch;
  int joinStretch;
  // What a scan of a part of the log needs so that the parts can be put
  // together (figure_parts.h): the online minutes added under the day's
  // logins found here, as one function of the minutes before; the logouts
  // met before its first login here, which count from a login before the
  // part; and what its rows there count for the caller of that login.
  MinuteSum minutes;
  std::vector<ClockTime> earlyLogouts;
  CallerFigures earlyCaller;
  // And what those rows add to the day values, in case that caller is left
  // out.
  StretchCounts<dayValueCount> earlyValues;
};

// A caller's name as the table compares it: its first sixteen bytes as two
// words, filled up with zeros, and its length.  Most names are no longer,
// and then the words are the whole name.
struct CallerKey {
  std::uint64_t head[2];
  std::uint32_t length;
  std::uint32_t number;  // in the table: the caller's number plus one; 0 for none
};

// The callers' names by number, and an open-addressed table from a name to
// its number, each entry with the name's key, so that a login, which asks
// for one on every session, finds it in one look.
struct CallerIndex {
  std::vector<std::string> names;
  std::vector<CallerKey> slots;  // a power of two long
};

// What a plain row or any other read of no rule of its own does: nothing
// while no block is open, one to its counts while one is, and after a
// CONNECT line it may be a date line that opens a block.
// While a caller is left out and the open days are under it, or under
// callers of their own, every read goes the slow way (`apart`), which tells
// what counts for whom.
enum class ReadMode : std::uint8_t { passing, counting, afterConnect, apart };

// What the reads of the usual case change, kept apart from the rest: while
// a block is open, a plain row adds one to the last stretch's count, and
// one to the figure of the caller every open day is under, and needs
// nothing else.  Set again after every read that the usual case does not
// cover.
struct FigureHot {
  ReadMode mode;
  std::int64_t* shared;       // the last stretch's shared counts
  std::uint64_t* touched;     // and their bits
  CallerFigures* caller;      // the shared caller's figures there, or `unused`
  std::int32_t callerCounts;  // 1 while `caller` is a counted caller's, else 0
  // 1 while the open days are under callers of their own, or the shared
  // caller has no figures in the last stretch yet: a row that counts for
  // a caller goes the slow way.
  std::int32_t callersApart;
  CallerFigures unused;
};

// What a read of each kind below loginRead adds in the usual case, and a
// message entered.
struct KindCount {
  int slot;
  std::int64_t add;
  std::uint64_t bit;
  std::int32_t CallerFigures::*callerFigure;
  std::int32_t callerAdd;
};

struct KindCounts {
  KindCount kinds[loginRead];
  KindCount message;
};

extern const KindCounts kindCounts;

struct FigureBlocks {
  FigureOptions options;
  // The scan takes a part of the log that begins at a line of dashes, not
  // at its start, and keeps each day's logouts before its first login.
  bool partOfLog;
  FigureHot hot;
  LookBack look;
  std::vector<DayEntry> days;
  std::vector<std::int32_t> entryOfDay;  // by day number; -1 for none
  CallerIndex callers;
  std::unordered_set<std::string> leftOutKeys;  // of options.leftOut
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

  DateLineCache dateLines;
};

void initFigureBlocks(FigureBlocks& blocks, const FigureOptions& options);

// Every read that the usual case does not cover: the rows with rules of
// their own, and any read after a CONNECT line.
void examineOtherRead(FigureBlocks& blocks, const char* text, std::size_t length, ReadKind kind,
                      std::uint64_t enteredPlaces);

// One to `figure` of the callers the open days are under, the slow way.
void countForCallersApart(FigureBlocks& blocks, std::int32_t CallerFigures::*figure);

// A row of the usual case: one to its count, and to its caller's figure.
[[gnu::always_inline]] inline void countRow(FigureBlocks& blocks, const KindCount& count) {
  FigureHot& hot = blocks.hot;
  hot.shared[count.slot] += count.add;
  *hot.touched |= count.bit;
  if ((count.callerAdd & hot.callersApart) != 0)
    countForCallersApart(blocks, count.callerFigure);
  else
    hot.caller->*count.callerFigure += count.callerAdd & hot.callerCounts;
}

// Applies every rule to one read of the log: `text` holds its `length`
// characters (up to any byte 0), and readSlack bytes after them must be
// readable.  The last character may be the carriage return of a CR LF
// line end taken raw, in place of the line feed.  The read before it must
// stay readable at its place until this returns.  `enteredPlaces` are the
// places where " entered" may begin, as message_line.h takes them (0: it
// stands nowhere).
[[gnu::always_inline]] inline void examineFigureRead(
    FigureBlocks& blocks, const char* text, std::size_t length,
    std::uint64_t enteredPlaces = enteredAnywhere) {
  LookBack& look = blocks.look;
  ++look.reads;
  ReadKind kind = readKind(text, length);
  ReadMode mode = blocks.hot.mode;
  if (kind < loginRead && mode <= ReadMode::counting) {
    if (mode == ReadMode::counting) {
      countRow(blocks, kindCounts.kinds[kind]);
      if (enteredPlaces != 0 && entersMessage(text, length, enteredPlaces))
        countRow(blocks, kindCounts.message);
    }
  } else {
    examineOtherRead(blocks, text, length, kind, enteredPlaces);
  }
  look.previous = text;
  look.previousLength = length;
}

// Whether a day's block is open.  While none is, only a date line can
// change anything, and only through the read just before it: a scanner may
// pass over other reads, and then tells `resumeFigureReads` the read before
// the next one it examines.
inline bool anyBlockOpen(const FigureBlocks& blocks) { return !blocks.open.empty(); }

// Whether a scanner may pass over the reads that follow without a look:
// no block is open and the last read was no CONNECT line, so the next read
// cannot change anything, and only a date line after a CONNECT line can.
// The scanner then tells resumeFigureReads the read before the next one it
// examines.
inline bool mayPassOverReads(const FigureBlocks& blocks) {
  return blocks.hot.mode == ReadMode::passing;
}
void resumeFigureReads(FigureBlocks& blocks, const char* previous, std::size_t length);

// Whether the last read was a CONNECT line: the next may open a block.
inline bool lastReadIsConnect(const FigureBlocks& blocks) {
  return blocks.look.connectAt[blocks.look.newest] == blocks.look.reads;
}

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

// The same for the scan of a part of the log: the days in the order they
// were first met, with what each owes to the parts before, and the callers
// they name.
struct FigurePart {
  std::vector<DayEntry> days;
  std::vector<std::string> callers;
};
FigurePart finishFigurePart(FigureBlocks& blocks);
