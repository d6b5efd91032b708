#include "loggen/log_generator.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace {

// The splitmix64 finaliser: nearby inputs give unrelated outputs.
std::uint64_t mixBits(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// splitmix64: small, fast, and the same sequence on every platform, which
// the standard distributions do not promise.
struct Rng {
  std::uint64_t state;

  std::uint64_t next() { return mixBits(state += 0x9E3779B97F4A7C15ull); }
  int below(int n) {
    return static_cast<int>(((next() >> 32) * static_cast<std::uint64_t>(n)) >> 32);
  }
  bool chance(int perMille) { return below(1000) < perMille; }
  template <std::size_t N>
  const char* pick(const char* const (&items)[N]) {
    return items[below(static_cast<int>(N))];
  }
};

const char* const firstNames[] = {
    "John",  "Mary",   "Peter", "Anna",   "Mikko", "Liisa",  "Hans",  "Greta", "Jose",
    "Maria", "Tomas",  "Eva",   "Kari",   "Sanna", "Dave",   "Linda", "Jukka", "Pirjo",
    "Erik",  "Ingrid", "Paul",  "Claire", "Marco", "Giulia", "Olli",  "Tiina", "Frank",
    "Heidi", "Lars",   "Karin", "Steve",  "Wendy", "Timo",   "Raili", "Bob",   "Alice"};
const char* const lastNames[] = {"Smith",
                                 "Virtanen",
                                 "Korhonen",
                                 "Nieminen",
                                 "Mueller",
                                 "Schmidt",
                                 "Garcia",
                                 "Lopez",
                                 "Johansson",
                                 "Andersson",
                                 "Rossi",
                                 "Bianchi",
                                 "Makinen",
                                 "Lahtinen",
                                 "Brown",
                                 "Wilson",
                                 "Heikkinen",
                                 "Koskinen",
                                 "Jensen",
                                 "Nielsen",
                                 "Dubois",
                                 "Laurent",
                                 "Novak",
                                 "Horvath",
                                 "Kowalski",
                                 "Nowak",
                                 "Ojala",
                                 "Salminen",
                                 "Van der Berg",
                                 "O'Neill",
                                 "Fitzgerald-Montgomery",
                                 "Hamalainen-Kivisto"};
const char* const cities[] = {"Helsinki", "Tampere", "Oulu",   "Turku",  "Espoo",  "Lahti",
                              "Hamburg",  "Bremen",  "Madrid", "Lisbon", "Dublin", "Leeds",
                              "Malmo",    "Aarhus",  "Turin",  "Lyon",   "Brno",   "Gdansk"};
const char* const fileStems[] = {"UTILS",   "GAME",    "MODPLAY", "ARJ",     "NODEDIFF", "TXTVIEW",
                                 "ANSIART", "DRIVERS", "FONTS",   "EDITOR",  "PKTOOLS",  "QWKMAIL",
                                 "SOUNDS",  "PATCH",   "DEMO",    "DISKMAG", "BASIC",    "CHESS"};
const char* const fileExtensions[] = {".ZIP", ".ARJ", ".LZH", ".RAR", ".TXT", ".EXE"};
const char* const doors[] = {"Starfarer Trade", "Dungeon Depths", "Word Wheel",   "Tank Duel",
                             "Lunar Market",    "Oneliners",      "Trivia Night", "Bank Heist"};
const char* const messageAreas[] = {"Local chat", "Sysop corner", "Amiga", "PC hardware",
                                    "For sale",   "Netmail",      "Games", "Programming"};
const char* const terminals[] = {"Kestrel 2.1", "Quillterm 1.07", "Moonphone 3.0", "Owlcom 0.98"};
const char* const mailers[] = {"Dovetail 2.60", "Harbourmail 1.3", "Pelican/386 0.9", "Tern 4.02"};
const char* const emulations[] = {"ANSI", "AVATAR", "TTY", "RIP"};

struct SpeedChoice {
  const char* text;
  int weight;
};

// Mostly the speeds of the table, with the odd one it leaves out.
const SpeedChoice speedChoices[] = {
    {"300", 2},     {"1200", 5},    {"2400", 40},  {"4800", 8},    {"7200", 8},   {"9600", 60},
    {"12000", 15},  {"14400", 120}, {"16800", 15}, {"19200", 30},  {"21600", 25}, {"24000", 25},
    {"26400", 40},  {"28800", 120}, {"31200", 40}, {"33600", 150}, {"38400", 15}, {"57600", 25},
    {"115200", 40}, {"0", 2},       {"64000", 15}, {"45333", 5},   {"50666", 5},  {"2400", 3}};
const char* const speedSuffixes[] = {"",     "/ARQ/V42BIS", "/ARQ/V34/LAPM/V42BIS", "/REL",
                                     "/ARQ", "/V42BIS",     "/ARQ/V32/LAPM"};

const char* pickSpeed(Rng& rng) {
  int total = 0;
  for (const SpeedChoice& choice : speedChoices)
    total += choice.weight;
  int roll = rng.below(total);
  for (const SpeedChoice& choice : speedChoices) {
    if (roll < choice.weight)
      return choice.text;
    roll -= choice.weight;
  }
  return "2400";
}

void appendNumber(std::string& out, long value) {
  char digits[24];
  int length = 0;
  bool negative = value < 0;
  unsigned long magnitude =
      negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative)
    out += '-';
  while (length > 0)
    out += digits[--length];
}

void appendTwoDigits(std::string& out, int value) {
  out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

// Writes one day's lines.  `minute` counts from the day's midnight and runs
// on past 1440 when the last session ends after midnight; the next day's date
// line goes in just before the first line stamped after midnight.
struct DayWriter {
  std::string& out;
  Rng rng;
  int minute;
  const char* dateText;
  const char* nextDateText;
  bool nextDateWritten;
};

void beginLine(DayWriter& day) {
  if (day.minute >= 1440 && !day.nextDateWritten) {
    day.nextDateWritten = true;
    day.out += "00:00 ";
    day.out += day.nextDateText;
    day.out += "\r\n";
  }
  int stamp = day.minute % 1440;
  appendTwoDigits(day.out, stamp / 60);
  day.out += ':';
  appendTwoDigits(day.out, stamp % 60);
  day.out += ' ';
}

void endLine(DayWriter& day) { day.out += "\r\n"; }

void writeLine(DayWriter& day, std::string_view text) {
  beginLine(day);
  day.out += text;
  endLine(day);
}

void appendFileName(DayWriter& day) {
  day.out += day.rng.pick(fileStems);
  if (day.rng.chance(500))
    appendNumber(day.out, day.rng.below(100));
  day.out += day.rng.pick(fileExtensions);
}

void writeFileTransfer(DayWriter& day, const char* verb) {
  beginLine(day);
  day.out += verb;
  appendFileName(day);
  day.out += ' ';
  appendNumber(day.out, 1000 + day.rng.below(2000000));
  day.out += " bytes, ";
  appendNumber(day.out, 200 + day.rng.below(3600));
  day.out += " cps";
  endLine(day);
}

// Some mailers log a very long line now and then; the scan takes it in
// pieces of 254 characters.
void writeLongLine(DayWriter& day) {
  beginLine(day);
  day.out += "Files waiting:";
  int count = 20 + day.rng.below(40);
  for (int i = 0; i < count; ++i) {
    day.out += ' ';
    appendFileName(day);
  }
  endLine(day);
}

void writeIemsi(DayWriter& day) {
  beginLine(day);
  day.out += "Remote is using IEMSI, ";
  day.out += day.rng.pick(terminals);
  endLine(day);
  int follow = day.rng.below(10);
  if (follow < 3) {
    // Straight after: the second line counts as a login of its own.
    beginLine(day);
    day.out += "Remote is using ";
    day.out += day.rng.pick(emulations);
    day.out += " emulation";
    endLine(day);
  } else if (follow < 5) {
    // One line between: the second line is the same login's.
    writeLine(day, "IEMSI handshake complete");
    beginLine(day);
    day.out += "Remote is using ";
    day.out += day.rng.pick(emulations);
    day.out += " emulation";
    endLine(day);
  }
}

void writeCallerEvent(DayWriter& day, const char* name) {
  Rng& rng = day.rng;
  switch (rng.below(16)) {
    case 0:
    case 1:
    case 2:
      writeFileTransfer(day, "Downloaded: ");
      break;
    case 3:
      writeFileTransfer(day, "Uploaded: ");
      break;
    case 4:
      beginLine(day);
      day.out += "Opened door ";
      day.out += rng.pick(doors);
      endLine(day);
      day.minute += rng.below(15);
      beginLine(day);
      day.out += "Returned from door";
      endLine(day);
      break;
    case 5:
      beginLine(day);
      day.out += "New files checked since ";
      appendTwoDigits(day.out, 1 + rng.below(12));
      day.out += '-';
      appendTwoDigits(day.out, 1 + rng.below(28));
      endLine(day);
      break;
    case 6:
      writeLine(day, rng.chance(500) ? "Chat request: need help with upload"
                                     : "Chat request: hello sysop");
      if (rng.chance(600))
        writeLine(day, "Paged, not answered");
      break;
    case 7:
      writeLine(day, rng.chance(500) ? "Chat with SysOp started" : "Chatting with SysOp");
      day.minute += rng.below(10);
      writeLine(day, "Chat ended");
      break;
    case 8:
    case 9:
      beginLine(day);
      day.out += "Public message #";
      appendNumber(day.out, 1 + rng.below(9000));
      day.out += " entered in ";
      day.out += rng.pick(messageAreas);
      endLine(day);
      break;
    case 10:
      beginLine(day);
      day.out += "Private message to ";
      day.out += rng.pick(firstNames);
      day.out += " entered";
      endLine(day);
      break;
    case 11:
      beginLine(day);
      day.out += "Read ";
      appendNumber(day.out, 1 + rng.below(200));
      day.out += " messages in ";
      day.out += rng.pick(messageAreas);
      endLine(day);
      break;
    case 12:
      beginLine(day);
      day.out += "Changed file area to ";
      day.out += rng.pick(messageAreas);
      endLine(day);
      break;
    case 13:
      beginLine(day);
      day.out += "Searched files for \"";
      day.out += rng.pick(fileStems);
      day.out += "\"";
      endLine(day);
      break;
    case 14:
      beginLine(day);
      day.out += "User ";
      day.out += name;
      day.out += " viewed bulletin ";
      appendNumber(day.out, 1 + rng.below(9));
      endLine(day);
      break;
    default:
      writeLine(day, "Paged, not available");
      break;
  }
}

// One caller's session, from the modem's CONNECT to the line of dashes.
void writeCallerSession(DayWriter& day) {
  Rng& rng = day.rng;
  int end = day.minute + 2 + rng.below(rng.chance(100) ? 90 : 25);
  if (end > 1440 + 40)
    end = 1440 + 40;  // the next day's lines begin at 01:00

  beginLine(day);
  day.out += "CONNECT ";
  day.out += pickSpeed(rng);
  day.out += rng.pick(speedSuffixes);
  endLine(day);
  writeLine(day, day.dateText);
  if (rng.chance(150))
    writeIemsi(day);
  if (rng.chance(500)) {
    beginLine(day);
    day.out += "Caller ID: 0";
    appendNumber(day.out, 100000 + rng.below(900000));
    endLine(day);
  }
  if (rng.chance(20)) {
    // A slow user-file check pushes the CONNECT line out of the window.
    int lines = 8 + rng.below(4);
    for (int i = 0; i < lines; ++i)
      writeLine(day, "Checking user file...");
  }

  char name[96];
  // One pick after the other: the order in which a call's arguments are
  // taken differs between targets (right to left on x86-64, whose logs
  // these are), and every build must generate the same log.
  const char* last = rng.pick(lastNames);
  const char* first = rng.pick(firstNames);
  std::snprintf(name, sizeof name, "%s %s", first, last);
  day.minute += rng.below(2);
  beginLine(day);
  day.out += "Login: ";
  day.out += name;
  endLine(day);
  if (rng.chance(60)) {
    beginLine(day);
    day.out += "New user, from ";
    day.out += rng.pick(cities);
    endLine(day);
  }
  beginLine(day);
  day.out += "Security level ";
  appendNumber(day.out, 10 + 10 * rng.below(10));
  day.out += ", ";
  appendNumber(day.out, 30 + rng.below(60));
  day.out += " minutes left";
  endLine(day);

  int events = rng.below(20);
  for (int i = 0; i < events && day.minute < end; ++i) {
    day.minute += rng.below(1 + (end - day.minute) / 2);
    writeCallerEvent(day, name);
  }
  if (rng.chance(5))
    writeLongLine(day);
  if (day.minute < end)
    day.minute = end;

  if (rng.chance(10)) {
    // Carrier lost: no logout line, the minutes of this call are not counted.
    writeLine(day, "Carrier lost");
  } else {
    beginLine(day);
    day.out += "Logout: ";
    day.out += name;
    day.out += ", ";
    appendNumber(day.out, 1 + rng.below(90));
    day.out += " minutes left";
    endLine(day);
  }
  // Now and then the BBS went down before it wrote the dashes.
  if (!rng.chance(5)) {
    beginLine(day);
    day.out.append(static_cast<std::size_t>(16 + rng.below(40)), '-');
    endLine(day);
  }
}

// Another system's mailer calling for mail: it has a CONNECT line and even
// event-like lines, but no date line after the CONNECT, so it is no session.
void writeMailerSession(DayWriter& day, int volume) {
  Rng& rng = day.rng;
  beginLine(day);
  day.out += "CONNECT ";
  day.out += pickSpeed(rng);
  day.out += rng.pick(speedSuffixes);
  endLine(day);
  beginLine(day);
  day.out += "Remote is using EMSI, ";
  day.out += rng.pick(mailers);
  endLine(day);
  beginLine(day);
  day.out += "Remote address: 2:";
  appendNumber(day.out, 200 + rng.below(60));
  day.out += '/';
  appendNumber(day.out, 1 + rng.below(900));
  endLine(day);
  int files = volume * (2 + rng.below(30));
  for (int i = 0; i < files; ++i) {
    if (rng.chance(100)) {
      writeFileTransfer(day, "Downloaded: ");
    } else {
      writeFileTransfer(day, rng.chance(500) ? "Received: " : "Sent: ");
    }
    if (rng.chance(200))
      ++day.minute;
  }
  if (rng.chance(10))
    writeLongLine(day);
  day.minute += 1 + rng.below(3);
  beginLine(day);
  day.out += "Session ended, ";
  appendNumber(day.out, files);
  day.out += " files";
  endLine(day);
}

void writeSystemNoise(DayWriter& day) {
  Rng& rng = day.rng;
  switch (rng.below(8)) {
    case 0:
      writeLine(day, "RING");
      writeLine(day, "NO CARRIER");
      break;
    case 1:
      writeLine(day, "Modem initialised");
      break;
    case 2:
      writeLine(day, "Event: mail slot begins");
      break;
    case 3:
      writeLine(day, "Event: mail slot ends");
      break;
    case 4:
      // A date line with no CONNECT before it opens nothing.
      writeLine(day, day.dateText);
      break;
    case 5:
      writeLine(day, "----------------------------------------");
      break;
    case 6:
      writeLine(day, "Remote is using nothing, hung up");
      break;
    default:
      writeLine(day, "Waiting for call");
      break;
  }
}

struct DayPlan {
  CalendarDate date;
  CalendarDate following;  // its date line goes in at midnight
  bool sessions;
  int volume;
};

// One day's lines, a function of the seed and the day's place counted back
// from the last day alone.  Leaves out the events that would pass `budget`.
void generateDay(std::uint64_t seed, int back, const DayPlan& plan, std::size_t budget,
                 std::string& out) {
  char dateText[dateTextSize];
  formatDateText(plan.date, dateText);
  char nextDateText[dateTextSize];
  formatDateText(plan.following, nextDateText);
  Rng rng{mixBits(seed ^ mixBits(static_cast<std::uint64_t>(back) + 0x632BE59BD9B4E019ull))};
  int minute = 60 + rng.below(30);
  DayWriter day{out, rng, minute, dateText, nextDateText, false};
  // Each event is written aside first, so that a cut day leaves out whole events.
  std::string piece;
  while (day.minute < 1440 - 5) {
    piece.clear();
    DayWriter event{piece, day.rng, day.minute, dateText, nextDateText, day.nextDateWritten};
    int roll = event.rng.below(100);
    if (roll < 45 && plan.sessions) {
      writeCallerSession(event);
    } else if (roll < 85) {
      writeMailerSession(event, plan.volume);
    } else {
      writeSystemNoise(event);
    }
    event.minute += 1 + event.rng.below(10);
    day.rng = event.rng;
    day.minute = event.minute;
    if (out.size() + piece.size() > budget)
      continue;  // a smaller event may still fit
    out += piece;
    day.nextDateWritten = event.nextDateWritten;
  }
  if (!day.nextDateWritten) {
    std::string marker = std::string("00:00 ") + nextDateText + "\r\n";
    if (out.size() + marker.size() <= budget)
      out += marker;
  }
}

// Exactly `bytes` bytes of filler that ends with a line end (when there is
// room for one), so that the next line starts at its column 0.
void writeFiller(std::size_t bytes, std::string& out) {
  if (bytes >= 8) {
    out += "00:59 ";
    out.append(bytes - 8, '.');
    out += "\r\n";
    return;
  }
  for (; bytes >= 2; bytes -= 2)
    out += "\r\n";
  if (bytes == 1)
    out += "\n";
}

// The last `bytes` bytes of `day`, as a log that was cut at its start holds
// them; the broken first line is replaced by filler.
void writeTail(const std::string& day, std::size_t bytes, std::string& out) {
  std::size_t start = day.size() - bytes;
  std::size_t lineEnd = day.find('\n', start);
  if (lineEnd == std::string::npos) {
    writeFiller(bytes, out);
    return;
  }
  writeFiller(lineEnd + 1 - start, out);
  out.append(day, lineEnd + 1, std::string::npos);
}

CalendarDate nextDay(CalendarDate date) {
  static const int daysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int last = daysInMonth[date.month - 1];
  if (date.month == 2 && date.year % 4 == 0)
    last = 29;
  if (date.day < last)
    return {static_cast<std::uint8_t>(date.day + 1), date.month, date.year};
  if (date.month < 12)
    return {1, static_cast<std::uint8_t>(date.month + 1), date.year};
  return {1, 1, static_cast<std::uint8_t>(date.year + 1)};
}

// Walks back from the last day, measuring each day, until the days fill the
// target; the oldest day is then held only in part.  The oldest day the year
// field can hold is 1 January 1901: a target that needs more days than that
// gets busier days instead.
struct LogPlan {
  std::vector<DayPlan> days;  // days[0] is the last day, days.back() the one held in part
  std::size_t partBytes;      // how much of days.back() the log holds
};

// A span of whole days: nothing is cut, so the oldest is held whole too.
LogPlan planDays(const LogGeneratorOptions& options) {
  LogPlan plan{{}, 0};
  CalendarDate date = options.lastDay;
  CalendarDate following = nextDay(options.lastDay);
  for (int back = 0; back < options.dayCount; ++back) {
    plan.days.push_back(DayPlan{date, following, back > 0 || options.sessionsOnLastDay, 1});
    if (date.year <= 1 && date.month == 1 && date.day == 1)
      break;
    following = date;
    date = previousDay(date);
  }
  std::string oldest;
  generateDay(options.seed, static_cast<int>(plan.days.size() - 1), plan.days.back(),
              static_cast<std::size_t>(-1), oldest);
  plan.partBytes = oldest.size();
  return plan;
}

LogPlan planLog(const LogGeneratorOptions& options) {
  if (options.dayCount > 0)
    return planDays(options);
  for (int volume = 1;; volume *= 2) {
    LogPlan plan{{}, 0};
    std::string scratch;
    std::uint64_t total = 0;
    CalendarDate date = options.lastDay;
    CalendarDate following = nextDay(options.lastDay);
    for (int back = 0;; ++back) {
      plan.days.push_back(DayPlan{date, following, back > 0 || options.sessionsOnLastDay, volume});
      scratch.clear();
      generateDay(options.seed, back, plan.days.back(), static_cast<std::size_t>(-1), scratch);
      if (total + scratch.size() >= options.targetBytes) {
        plan.partBytes = static_cast<std::size_t>(options.targetBytes - total);
        return plan;
      }
      total += scratch.size();
      if (date.year <= 1 && date.month == 1 && date.day == 1)
        break;
      following = date;
      date = previousDay(date);
    }
  }
}

using ChunkSink = std::function<bool(const std::string&)>;

// A target smaller than the last day: those of the day's events that fit,
// behind filler.
bool emitShortLog(const LogGeneratorOptions& options, const LogPlan& plan, const ChunkSink& emit) {
  std::string day;
  std::size_t target = static_cast<std::size_t>(options.targetBytes);
  generateDay(options.seed, 0, plan.days[0], target, day);
  std::string log;
  writeFiller(target - day.size(), log);
  log += day;
  return emit(log);
}

bool emitLog(const LogGeneratorOptions& options, const ChunkSink& emit) {
  LogPlan plan = planLog(options);
  if (plan.days.size() == 1 && options.dayCount == 0)
    return emitShortLog(options, plan, emit);
  std::string chunk;
  std::size_t oldest = plan.days.size() - 1;
  generateDay(options.seed, static_cast<int>(oldest), plan.days[oldest],
              static_cast<std::size_t>(-1), chunk);
  if (plan.partBytes < chunk.size()) {
    std::string tail;
    writeTail(chunk, plan.partBytes, tail);
    chunk.swap(tail);
  }
  if (oldest == 0)
    return emit(chunk);
  for (std::size_t back = oldest; back-- > 0;) {
    generateDay(options.seed, static_cast<int>(back), plan.days[back], static_cast<std::size_t>(-1),
                chunk);
    if (chunk.size() >= (1u << 20) || back == 0) {
      if (!emit(chunk))
        return false;
      chunk.clear();
    }
  }
  return true;
}

}  // namespace

std::string generateLog(const LogGeneratorOptions& options) {
  std::string log;
  log.reserve(static_cast<std::size_t>(options.targetBytes));
  emitLog(options, [&log](const std::string& chunk) {
    log += chunk;
    return true;
  });
  return log;
}

bool writeLog(const LogGeneratorOptions& options, std::FILE* out) {
  bool ok = emitLog(options, [out](const std::string& chunk) {
    return std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
  });
  return ok && std::fflush(out) == 0;
}
