#include "support/tricky_log.h"

#include <random>
#include <string_view>
#include <vector>

#include "log/date_text.h"
#include "log/day_statistics.h"

namespace {

struct Rng {
  std::uint64_t state;

  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) {
    return static_cast<int>(((next() >> 32) * static_cast<std::uint64_t>(n)) >> 32);
  }
  int between(int low, int high) { return low + below(high - low + 1); }
  bool chance(int perMille) { return below(1000) < perMille; }
  template <std::size_t N>
  const char* pick(const char* const (&items)[N]) {
    return items[below(static_cast<int>(N))];
  }
};

// How a log misbehaves: each log gets its own mix, so that some are clean
// and some are full of stray bytes.
struct Flavour {
  int strayReturn;  // per mille of lines with a carriage return inside
  int strayNul;     // per mille of lines with a byte 0 inside
  int endByte;      // per mille of lines with bytes 26 inside, a caller's text
  int longLine;     // per mille of lines beyond one read
  int bareLineEnd;  // per mille of lines ending in LF alone
  int oddLineEnd;   // per mille of lines with CR CR LF, LF CR, a lone CR or none
  int yesterday;    // per mille of date lines that carry yesterday's date
  int structured;   // per mille of groups that are sessions rather than loose lines
};

struct Builder {
  Rng rng;
  Flavour flavour;
  std::string dateText;
  std::vector<std::string> otherDates;
  std::string out;
};

const char* const eventTexts[] = {"Login: ",          "Login:",
                                  "Chat request",     "Paged, not",
                                  "Uploaded: ",       "Downloaded: ",
                                  "Chat with SysOp",  "Chatting with SysOp",
                                  "Opened door",      "New files checked",
                                  "Remote is using",  "New user,",
                                  "Logout: ",         "Logout:",
                                  "Uploaded:",        "Downloaded:",
                                  "Chat reques",      "Paged, no",
                                  "Opened doo",       "login: ",
                                  "New user",         "Remote is usin",
                                  "New files checke", "LOGOUT: "};
const char* const messageTexts[] = {"Public message #12 entered",
                                    "Private message entered",
                                    " message  entered",
                                    "entered a message here",
                                    "message entered",
                                    "Read message 5",
                                    "Note: entered area 3",
                                    " entered the message ",
                                    "Message entered",
                                    "A message  entered twice entered"};
const char* const noiseTexts[] = {"RING",
                                  "NO CARRIER",
                                  "Waiting for call",
                                  "Event: mail slot",
                                  "Sent: NODEDIFF.ZIP",
                                  "Modem initialised",
                                  "Caller ID: 555",
                                  "System: Tern Point",
                                  "Security level 20",
                                  "x"};
const char* const speedTexts[] = {"300",    "1200",    "2400",
                                  "4800",   "7200",    "9600",
                                  "12000",  "14400",   "16800",
                                  "19200",  "21600",   "24000",
                                  "26400",  "28800",   "31200",
                                  "33600",  "38400",   "57600",
                                  "115200", "0",       "64000",
                                  "00",     "3000",    "120000",
                                  "240000", "1152000", "96000",
                                  "1",      "2400x",   "14400/ARQ",
                                  "",       "24001",   "19200 CONNECT 9600"};
const char* const speedSuffixes[] = {"",  "",     "/ARQ/V42BIS",   "/REL",           "0",  "5",
                                     " ", "/V34", " CONNECT 2400", " CONNECT 12000", "bps"};

void appendTwoDigits(std::string& out, int value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

// Columns 0 to 5: mostly a proper time stamp, now and then something else,
// so that the event text does not always stand at column 6.
void appendStamp(Builder& b, std::string& line) {
  int roll = b.rng.below(100);
  if (roll < 88) {
    appendTwoDigits(line, b.rng.below(24));
    line += ':';
    appendTwoDigits(line, b.rng.below(60));
    line += ' ';
  } else if (roll < 91) {
    appendTwoDigits(line, b.rng.below(100));
    line += b.rng.chance(500) ? '.' : ':';
    appendTwoDigits(line, b.rng.below(100));
    line += b.rng.chance(500) ? 'x' : ' ';
  } else if (roll < 94) {
    for (int i = 0; i < 6; ++i)
      line += static_cast<char>(b.rng.between(33, 126));
  } else if (roll < 97) {
    line.append(static_cast<std::size_t>(b.rng.below(9)), ' ');
  } else {
    line += "12:00  ";  // event text at column 7
  }
}

void appendName(Builder& b, std::string& line) {
  int length = b.rng.chance(300) ? b.rng.between(30, 70) : b.rng.between(0, 20);
  for (int i = 0; i < length; ++i) {
    line += b.rng.chance(150) ? ' ' : static_cast<char>(b.rng.between('a', 'z'));
  }
}

std::string dateFor(Builder& b) {
  if (b.rng.below(1000) < b.flavour.yesterday) {
    std::string date = b.dateText;
    int roll = b.rng.below(100);
    if (roll < 5)
      date.pop_back();  // cut short: no match
    if (roll >= 5 && roll < 10)
      date += " Mon";  // more after it still matches
    if (roll >= 10 && roll < 14)
      date += " message entered";  // the date line is tested as an event too
    return date;
  }
  return b.otherDates[static_cast<std::size_t>(b.rng.below(static_cast<int>(b.otherDates.size())))];
}

void appendConnect(Builder& b, std::string& line) {
  line += b.rng.chance(30) ? "CONNECTED " : "CONNECT ";
  line += b.rng.pick(speedTexts);
  line += b.rng.pick(speedSuffixes);
}

enum class LineKind {
  connect,
  date,
  separator,
  event,
  message,
  noise,
  empty,
  login,
  logout,
  newUser,
  iemsi
};

// The text of one line of the given kind, without its line end.
std::string lineOf(Builder& b, LineKind kind) {
  std::string line;
  appendStamp(b, line);
  switch (kind) {
    case LineKind::connect:
      if (b.rng.chance(40))
        line = "      ";  // keep column 6 exact even with a bad stamp
      appendConnect(b, line);
      break;
    case LineKind::date:
      line += dateFor(b);
      break;
    case LineKind::separator:
      line.append(static_cast<std::size_t>(b.rng.chance(150) ? 15 : b.rng.between(16, 60)), '-');
      if (b.rng.chance(200))
        line += " end";
      break;
    case LineKind::event:
      line += b.rng.pick(eventTexts);
      if (b.rng.chance(700))
        appendName(b, line);
      break;
    case LineKind::message:
      line += b.rng.pick(messageTexts);
      break;
    case LineKind::noise:
      line += b.rng.pick(noiseTexts);
      if (b.rng.chance(200))
        line += " Downloaded: x";  // event text away from column 6
      break;
    case LineKind::empty:
      line.clear();
      break;
    case LineKind::login:
      line += "Login: ";
      appendName(b, line);
      break;
    case LineKind::logout:
      line += "Logout: ";
      appendName(b, line);
      break;
    case LineKind::newUser:
      line += "New user, ";
      appendName(b, line);
      break;
    case LineKind::iemsi:
      line += "Remote is using IEMSI";
      break;
  }
  return line;
}

LineKind randomKind(Builder& b) {
  static const LineKind kinds[] = {
      LineKind::connect, LineKind::date,    LineKind::separator, LineKind::event, LineKind::event,
      LineKind::event,   LineKind::message, LineKind::noise,     LineKind::empty, LineKind::login,
      LineKind::logout,  LineKind::newUser, LineKind::iemsi};
  return kinds[b.rng.below(static_cast<int>(sizeof kinds / sizeof kinds[0]))];
}

// A line longer than one read, or just around the limit.  Sometimes the text
// right after a 254-character piece is itself a line, so that the scan sees
// an event or a date at column 6 of a continuation piece.
std::string longLine(Builder& b) {
  static const int lengths[] = {252, 253, 254, 255, 256, 260, 300, 506, 507, 508, 509, 510, 600};
  int length = b.rng.chance(500) ? lengths[b.rng.below(13)] : b.rng.between(253, 1000);
  std::string line = lineOf(b, randomKind(b));
  while (static_cast<int>(line.size()) < length) {
    if (b.rng.chance(150) && (line.size() == 254 || line.size() == 508)) {
      line += lineOf(b, randomKind(b));
    } else if (line.size() < 254 && b.rng.chance(5)) {
      line.append(254 - line.size(), b.rng.chance(500) ? '-' : 'x');
    } else {
      line += static_cast<char>(b.rng.between(32, 126));
    }
  }
  line.resize(static_cast<std::size_t>(length));
  return line;
}

void insertAt(Builder& b, std::string& line, char byte) {
  std::size_t at = static_cast<std::size_t>(b.rng.below(static_cast<int>(line.size()) + 1));
  // Most often inside column 6 onwards, where the tests look.
  if (line.size() > 6 && b.rng.chance(700))
    at = 6 + static_cast<std::size_t>(b.rng.below(static_cast<int>(line.size()) - 5));
  line.insert(at, 1, byte);
}

void emitLine(Builder& b, std::string line) {
  if (b.rng.below(1000) < b.flavour.strayReturn) {
    int count = b.rng.between(1, 3);
    for (int i = 0; i < count; ++i)
      insertAt(b, line, '\r');
  }
  if (b.rng.below(1000) < b.flavour.strayNul)
    insertAt(b, line, '\0');
  if (b.rng.below(1000) < b.flavour.endByte) {
    int count = b.rng.chance(800) ? 1 : b.rng.between(2, 5);
    for (int i = 0; i < count; ++i)
      insertAt(b, line, '\x1a');
  }
  b.out += line;
  if (b.rng.below(1000) < b.flavour.bareLineEnd) {
    b.out += "\n";
  } else if (b.rng.below(1000) < b.flavour.oddLineEnd) {
    static const char* const ends[] = {"\r\r\n", "\n\r", "\r", "", "\r\n\r", " \r\n", "\r\r\r\n"};
    b.out += ends[b.rng.below(7)];
  } else {
    b.out += "\r\n";
  }
}

void emitKind(Builder& b, LineKind kind) {
  if (b.rng.below(1000) < b.flavour.longLine) {
    emitLine(b, longLine(b));
  } else {
    emitLine(b, lineOf(b, kind));
  }
}

void emitIemsiRun(Builder& b) {
  int count = b.rng.between(2, 4);
  for (int i = 0; i < count; ++i) {
    emitLine(b, lineOf(b, LineKind::iemsi));
    int gap = b.rng.below(3);  // zero, one or two lines between
    for (int j = 0; j < gap; ++j)
      emitLine(b, lineOf(b, LineKind::noise));
  }
}

// A session, mostly well formed, with each part now and then left out or
// spoilt, and the CONNECT line now and then pushed out of the window.
void emitSession(Builder& b) {
  int before = b.rng.below(3);
  for (int i = 0; i < before; ++i)
    emitKind(b, randomKind(b));
  emitKind(b, b.rng.chance(900) ? LineKind::connect : LineKind::noise);
  emitKind(b, b.rng.chance(950) ? LineKind::date : LineKind::noise);
  int gap = b.rng.chance(150) ? b.rng.between(6, 12) : b.rng.below(3);
  for (int i = 0; i < gap; ++i) {
    emitKind(b, b.rng.chance(200) ? LineKind::connect : LineKind::noise);
  }
  if (b.rng.chance(100))
    emitIemsiRun(b);
  if (b.rng.chance(900))
    emitKind(b, LineKind::login);
  if (b.rng.chance(200))
    emitKind(b, LineKind::newUser);
  int events = b.rng.below(9);
  for (int i = 0; i < events; ++i) {
    int roll = b.rng.below(10);
    emitKind(b, roll < 6 ? LineKind::event : roll < 8 ? LineKind::message : randomKind(b));
  }
  if (b.rng.chance(800))
    emitKind(b, LineKind::logout);
  if (b.rng.chance(850))
    emitKind(b, LineKind::separator);
}

// More than a hundred new users in one block: the names beyond the hundredth
// are counted but not kept.
void emitNewUserCrowd(Builder& b) {
  emitLine(b, "12:00 CONNECT 2400");
  emitLine(b, "12:00 " + b.dateText);
  int count = b.rng.between(95, 130);
  for (int i = 0; i < count; ++i) {
    emitKind(b, LineKind::login);
    emitKind(b, LineKind::newUser);
  }
}

void emitGroup(Builder& b) {
  int roll = b.rng.below(1000);
  if (roll < b.flavour.structured) {
    emitSession(b);
  } else if (roll < b.flavour.structured + 30) {
    emitIemsiRun(b);
  } else {
    int count = b.rng.between(1, 8);
    for (int i = 0; i < count; ++i)
      emitKind(b, randomKind(b));
  }
}

// One group by itself, for placing it at a chosen offset.
std::string groupOf(Builder& b) {
  std::string log;
  log.swap(b.out);
  emitGroup(b);
  log.swap(b.out);
  return log;
}

std::string textOf(CalendarDate date) {
  char text[dateTextSize];
  formatDateText(date, text);
  return text;
}

Builder startLog(std::uint64_t seed) {
  Builder b{Rng{seed * 0x2545F4914F6CDD1Dull + 0x1234567ull}, {}, {}, {}, {}};
  b.rng.next();
  Rng& rng = b.rng;
  b.flavour.strayReturn = rng.chance(300) ? 0 : rng.between(1, 150);
  b.flavour.strayNul = rng.chance(500) ? 0 : rng.between(1, 40);
  b.flavour.endByte = rng.chance(500) ? 0 : rng.between(1, 40);
  b.flavour.longLine = rng.chance(300) ? 0 : rng.between(1, 80);
  b.flavour.bareLineEnd = rng.chance(500) ? 0 : rng.between(1, 300);
  b.flavour.oddLineEnd = rng.chance(400) ? 0 : rng.between(1, 60);
  b.flavour.yesterday = rng.between(300, 950);
  b.flavour.structured = rng.between(300, 950);

  CalendarDate yesterday =
      calendarDateFromYmd(rng.between(1990, 2100), rng.between(1, 12), rng.between(1, 28));
  if (rng.chance(300))
    yesterday = calendarDateFromYmd(1999, 9, 30);  // the longest text there is
  b.dateText = textOf(yesterday);
  CalendarDate before = previousDay(yesterday);
  b.otherDates = {
      textOf(before), textOf(previousDay(before)),
      textOf(calendarDateFromYmd(1900 + yesterday.year + 1, yesterday.month, yesterday.day)),
      textOf(calendarDateFromYmd(1900 + yesterday.year, yesterday.month % 12 + 1, yesterday.day))};
  std::string lowerCase = b.dateText;
  for (char& c : lowerCase) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  b.otherDates.push_back(lowerCase);
  return b;
}

// Bytes 26: only those with nothing else after them end the text.
std::string endBytes(Builder& b) {
  int length = b.rng.chance(700) ? b.rng.between(1, 3) : b.rng.between(4, 700);
  return std::string(static_cast<std::size_t>(length), '\x1a');
}

// The end of the log, now and then: no final line end; bytes 26 after the
// last line, with or without its line end, or with more text after them,
// or a carriage return among them; bytes 26 somewhere in the middle.
void finishLog(Builder& b) {
  int roll = b.rng.below(100);
  if (roll < 25 && !b.out.empty()) {
    while (!b.out.empty() && (b.out.back() == '\n' || b.out.back() == '\r'))
      b.out.pop_back();
  } else if (roll < 35) {
    if (b.rng.chance(300))
      b.out += "12:00 Logout: the last line";
    b.out += endBytes(b);
    if (b.rng.chance(300)) {
      b.out += b.rng.chance(500) ? "12:00 Logout: after the bytes 26\r\n" : "\r";
      if (b.rng.chance(500))
        b.out += endBytes(b);
    }
  } else if (roll < 40 && !b.out.empty()) {
    std::size_t at = static_cast<std::size_t>(b.rng.below(static_cast<int>(b.out.size())));
    b.out.insert(at, endBytes(b));
  }
}

}  // namespace

TrickyLog trickyLog(std::uint64_t seed, std::size_t size) {
  Builder b = startLog(seed);
  if (b.rng.chance(30))
    emitNewUserCrowd(b);
  while (b.out.size() < size)
    emitGroup(b);
  finishLog(b);
  return {b.out, b.dateText};
}

TrickyLog boundaryLog(std::uint64_t seed, std::size_t size) {
  Builder b = startLog(seed);
  constexpr std::size_t boundary = 256 * 1024;
  for (std::size_t mark = boundary; mark < size; mark += boundary) {
    // The block goes aside first, so that a chosen line of it can be made to
    // start a few bytes from the boundary.
    Builder block = b;
    block.out.clear();
    std::vector<std::size_t> lineStarts;
    for (int i = 0; i < 12; ++i) {
      lineStarts.push_back(block.out.size());
      if (i == 0) {
        emitLine(block, "12:00 CONNECT 14400/ARQ");
      } else if (i == 1) {
        emitLine(block, "12:00 " + b.dateText);
      } else {
        emitKind(block, i == 4 ? LineKind::login : randomKind(block));
      }
    }
    b.rng = block.rng;
    // Either a line start or any byte of the block's first lines (inside the
    // date, on a carriage return, on a line end) goes on the boundary.
    std::size_t pivot =
        b.rng.chance(500) ? lineStarts[static_cast<std::size_t>(b.rng.below(6))]
                          : static_cast<std::size_t>(b.rng.below(static_cast<int>(lineStarts[6])));
    std::size_t target = mark + static_cast<std::size_t>(b.rng.between(0, 16)) - 8 - pivot;
    for (int misses = 0; b.out.size() < target && misses < 50;) {
      std::string group = groupOf(b);
      if (b.out.size() + group.size() <= target) {
        b.out += group;
      } else {
        ++misses;  // too long for the room left; try a shorter one
      }
    }
    if (b.out.size() < target) {
      // Now and then bytes 26 fill the gap, a caller's text across the
      // boundary that must not end the log.
      std::size_t gap = target - b.out.size();
      char filler = b.rng.chance(300) ? '\x1a' : 'z';
      if (gap >= 2) {
        b.out.append(gap - 2, filler);
        b.out += "\r\n";
      } else {
        b.out += "\n";
      }
    }
    b.out += block.out;
  }
  while (b.out.size() < size)
    emitGroup(b);
  if (b.rng.chance(300)) {
    // Bytes 26 at the end of the file that begin before a boundary and go
    // on past it, so that the reads must look beyond what they hold.
    std::size_t mark = (b.out.size() / boundary + 1) * boundary;
    while (b.out.size() + 300 < mark)
      emitGroup(b);
    std::size_t before = static_cast<std::size_t>(b.rng.between(1, 80));
    if (b.out.size() + before < mark)
      b.out.append(mark - before - b.out.size(), 'z');
    b.out += std::string(before + static_cast<std::size_t>(b.rng.between(1, 3000)), '\x1a');
    return {b.out, b.dateText};
  }
  finishLog(b);
  return {b.out, b.dateText};
}

std::string withMoreDashes(const std::string& bytes, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  const std::string dashes[] = {
      "10:59 ----------------\r\n", "10:59 ----------------\n",
      "10:59 ----------------" + std::string(240, '=') + "10:00 CONNECT\r\n",
      "10:59 -------\r---------\r\n"};
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += bytes[i];
    if (bytes[i] == '\n' && rng() % 6 == 0)
      out += dashes[rng() % 4];
  }
  return out;
}
