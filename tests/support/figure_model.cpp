/*
 * Works out one day's extra figures straight from the log's bytes and compares them with a scan's
 * record. modelExtras reads line after line into a window of the ten latest, the newest at index
 * 0, and hands the lines of the day's blocks to events. The state is kept in one Model: a login
 * sets the caller to whom the following events belong, until the next login. Figures of left-out
 * callers go to leftOutValues, those of the others to the day and the caller. extrasDifferences
 * then sets the result beside the scan's.
 */
#include "support/figure_model.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "figures/day_values.h"
#include "log/session_time.h"

namespace {

// A longer line comes back in pieces: 300 characters and a line feed give one of 254 and one of
// 47, and the second has its columns counted from its own start.
constexpr std::size_t charactersPerRead = 254;

// The text ends where the bytes 26 at the end of the file begin; a byte 26
// with anything else after it is a character.
struct TextStream {
  const std::string& bytes;
  std::size_t next = 0;
  std::size_t end = bytes.find_last_not_of('\x1a') + 1;  // 0 when npos
};

// One DOS text read, as the daily scan's model takes it.
bool readOne(TextStream& stream, std::string& line) {
  std::string taken;
  while (taken.size() < charactersPerRead) {
    // Text that ends before a line feed or the 254th character is dropped: `line` keeps its old
    // value and the caller's loop stops.
    if (stream.next >= stream.end)
      return false;
    char c = stream.bytes[stream.next++];
    // Carriage returns are skipped before the count, so they take no room in the 254.
    if (c == '\r')
      continue;
    taken += c;
    if (c == '\n')
      break;
  }
  // Cut at the first zero byte, as a C string would be, which also drops the line feed behind it.
  // Without a zero byte, find gives npos and the whole text is kept.
  line = taken.substr(0, taken.find('\0'));
  return true;
}

bool textAt(const std::string& line, const char* pattern, std::size_t column = 6) {
  std::size_t length = std::strlen(pattern);
  // The length is tested first because compare throws when the column lies beyond the end of the
  // line.
  return line.size() >= column + length && line.compare(column, length, pattern) == 0;
}

bool contains(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

// The name after "Login:", blanks around it and the line end dropped.
std::string loginName(const std::string& line) {
  // "Login:" takes columns 6 to 11, so the name begins at 12. The line must have been matched by
  // textAt before, since substr throws on a shorter one.
  std::string name = line.substr(12);
  if (!name.empty() && name.back() == '\n')
    name.pop_back();
  std::size_t first = name.find_first_not_of(' ');
  // A login with nothing but blanks gives the empty name, which is still counted as a caller.
  if (first == std::string::npos)
    return "";
  std::size_t last = name.find_last_not_of(' ');
  return name.substr(first, last - first + 1);
}

// The digits right after "CONNECT " at column 6.
bool logSpeed(const std::string& line, std::uint32_t& speed) {
  if (!textAt(line, "CONNECT "))
    return false;
  std::size_t at = 14;
  std::size_t end = at;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9')
    ++end;
  // Nine digits are at most 999999999, which fits 32 bits. No digits, or more than nine, count as
  // no speed.
  if (end == at || end - at > 9)
    return false;
  speed = static_cast<std::uint32_t>(std::stoul(line.substr(at, end - at)));
  return true;
}

bool isClock(ClockTime t) { return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60; }

struct Model {
  const std::vector<std::string>& leftOut;
  std::array<std::string, 10> window;
  bool inBlock = false;
  // Set by the first login and not cleared by a logout, so a second logout without a login between
  // is measured from the same login again.
  bool haveLogin = false;
  ClockTime loginTime{};
  std::string loginStamp;
  bool haveCaller = false;
  std::string caller;
  ModelExtras extras;

  // Not the opposite of countsCaller: before the first login both are false, and an event then
  // counts for neither side.
  bool leftOutCaller() const {
    if (!haveCaller)
      return false;
    for (const std::string& name : leftOut) {
      if (name == caller)
        return true;
    }
    return false;
  }

  bool countsCaller() const {
    if (!haveCaller)
      return false;
    for (const std::string& name : leftOut) {
      if (name == caller)
        return false;
    }
    return true;
  }
};

// "CONNECT <speed>" somewhere in the line with no further digit after it.
bool namesSpeed(const std::string& line, std::int32_t speed) {
  std::string text = "CONNECT " + std::to_string(speed);
  for (std::size_t at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) {
    std::size_t after = at + text.size();
    if (after == line.size() || line[after] < '0' || line[after] > '9')
      return true;
  }
  return false;
}

// Adds to the slot of the daily scan's counter, but in 64 bits, so the sum goes on past the range
// of the 16-bit counter.
void leaveOut(Model& m, std::int16_t DayStatistics::*counter, std::int64_t n = 1) {
  if (m.leftOutCaller())
    m.extras.leftOutValues[dayValueIndex(counter)] += n;
}

// The speeds the daily scan counts for the login, as a left-out caller's.
void leaveOutSpeeds(Model& m) {
  // Starts at the second line before the login and goes back to the ninth. The nearest line with
  // CONNECT decides, even if it names no speed of the table.
  for (int k = 2; k <= 9; ++k) {
    if (!textAt(m.window[k], "CONNECT"))
      continue;
    // Does not stop at the first match: a line naming two speeds of the table adds one to each and
    // two to the logins.
    for (int i = 0; i < connectSpeedCount; ++i) {
      if (namesSpeed(m.window[k], ConnectSpeedTable[i])) {
        m.extras.leftOutValues[speedValueIndex(i)] += 1;
        leaveOut(m, &DayStatistics::logins);
      }
    }
    return;
  }
}

void login(Model& m) {
  const std::string& line = m.window[0];
  // The caller has to be set before leftOutCaller is asked, or the speeds would be judged by the
  // previous login.
  m.caller = loginName(line);
  m.haveCaller = true;
  if (m.leftOutCaller())
    leaveOutSpeeds(m);
  m.loginTime = parseClock(line.c_str());
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d", m.loginTime.hour, m.loginTime.minute);
  m.loginStamp = stamp;
  m.haveLogin = true;
  // Left-out callers leave only here, after the login time is stored, because logout needs it for
  // their minutes too.
  if (!m.countsCaller())
    return;
  ++m.extras.calls;
  ++m.extras.callers[m.caller].calls;
  // The test guards the array index. A call with an impossible time is in the total but in no
  // hour, so the hours may add up to less than the calls.
  if (isClock(m.loginTime))
    ++m.extras.callsByHour[m.loginTime.hour];
  const std::string* connect = nullptr;
  for (int k = 2; k <= 9 && connect == nullptr; ++k) {
    if (textAt(m.window[k], "CONNECT"))
      connect = &m.window[k];
  }
  std::uint32_t speed = 0;
  // Each counted call lands in exactly one of the two, so the speeds and callsWithoutSpeed
  // together add up to calls.
  if (connect != nullptr && logSpeed(*connect, speed))
    ++m.extras.callsBySpeed[speed];
  else
    ++m.extras.callsWithoutSpeed;
}

void logout(Model& m) {
  if (!m.haveLogin)
    return;
  ClockTime end = parseClock(m.window[0].c_str());
  int minutes = minutesBetween(m.loginTime, end);
  leaveOut(m, &DayStatistics::onlineMinutes, minutes);
  if (!m.countsCaller())
    return;
  // Added before the clock times are checked: a session with an impossible time still counts here,
  // but not in the hours or as the longest.
  m.extras.callers[m.caller].minutes += minutes;
  if (minutes <= 0 || !isClock(m.loginTime) || !isClock(end))
    return;
  // Minute by minute, from the login on.
  int at = m.loginTime.hour * 60 + m.loginTime.minute;
  // A login at 23:50 with 20 minutes starts at minute 1430: ten minutes fall in hour 23, and from
  // 1440 on the remainder puts the other ten in hour 0.
  for (int i = 0; i < minutes; ++i)
    ++m.extras.minutesByHour[(at + i) / 60 % 24];
  // Strictly longer, so the first of several equally long sessions is kept.
  if (minutes > m.extras.longestMinutes) {
    m.extras.longestMinutes = minutes;
    m.extras.longestCaller = m.caller;
    m.extras.longestLogin = m.loginStamp;
  }
}

// The caller's entry already exists here, since countsCaller is true only after a login that made
// it.
void callerDoes(Model& m, std::int64_t ModelCaller::*figure) {
  if (m.countsCaller())
    ++(m.extras.callers[m.caller].*figure);
}

// The rows of the event table but the login, the new user and the logout:
// what each counts for the day and for the caller.
struct ModelRow {
  const char* text;  // at column 6
  std::int16_t DayStatistics::*counter;
  std::int64_t ModelCaller::*figure;  // null for none
};

const ModelRow modelRows[] = {
    {"Chat request", &DayStatistics::sysopPages, &ModelCaller::pages},
    {"Paged, not", &DayStatistics::sysopPages, &ModelCaller::pages},
    {"Uploaded: ", &DayStatistics::uploads, &ModelCaller::uploads},
    {"Downloaded: ", &DayStatistics::downloads, &ModelCaller::downloads},
    {"Chat with SysOp", &DayStatistics::sysopChats, nullptr},
    {"Chatting with SysOp", &DayStatistics::sysopChats, nullptr},
    {"Opened door", &DayStatistics::doorsOpened, &ModelCaller::doors},
    {"New files checked", &DayStatistics::newFileChecks, nullptr},
};

void events(Model& m) {
  const std::string& line = m.window[0];
  // Comes first, so that anything else matched in the same line counts for the new caller.
  if (textAt(line, "Login:"))
    login(m);
  for (const ModelRow& row : modelRows) {
    if (!textAt(line, row.text))
      continue;
    leaveOut(m, row.counter);
    if (row.figure != nullptr)
      callerDoes(m, row.figure);
  }
  // Looks two lines back, not one: in a run of three such lines after other lines, the first two
  // count and the third does not.
  if (textAt(line, "Remote is using") && !textAt(m.window[2], "Remote is using"))
    leaveOut(m, &DayStatistics::iemsiLogins);
  if (contains(line, " message ") && contains(line, " entered")) {
    leaveOut(m, &DayStatistics::messagesEntered);
    callerDoes(m, &ModelCaller::messages);
  }
  if (textAt(line, "New user,")) {
    leaveOut(m, &DayStatistics::newUsers);
    // The name stands in the line before, from column 13, without that line's last character: 20
    // characters give 20 - 1 - 13 = 6. The test for an empty line keeps the unsigned subtraction
    // from wrapping round. A line too short gives an empty name, which is recorded all the same,
    // as are the names of left-out callers.
    const std::string& previous = m.window[1];
    std::string name;
    if (previous.size() >= 1 && previous.size() - 1 > 13)
      name = previous.substr(13, previous.size() - 1 - 13);
    m.extras.newUserNames.push_back(name);
  }
  if (textAt(line, "Logout: "))
    logout(m);
}

template <class T>
void compare(std::string& report, const std::string& what, T expected, T actual) {
  if (expected != actual)
    report +=
        what + ": expected " + std::to_string(expected) + ", got " + std::to_string(actual) + "\n";
}

}  // namespace

ModelExtras modelExtras(const std::string& bytes, const std::string& dateText,
                        const std::vector<std::string>& leftOut) {
  Model m{leftOut, {}, false, false, {}, "", false, "", {}};
  TextStream stream{bytes};
  bool examined = readOne(stream, m.window[0]);
  while (examined) {
    // Only a line of dashes closes a block; another day's date does not. It is tested before the
    // events, so the closing line counts nothing.
    if (textAt(m.window[0], "----------------"))
      m.inBlock = false;
    // A date opens the block only right below a CONNECT line. The same date may open several
    // blocks, and their figures add up.
    if (textAt(m.window[0], dateText.c_str()) && textAt(m.window[1], "CONNECT"))
      m.inBlock = true;
    if (m.inBlock)
      events(m);
    // Moves from the oldest down, so that no line is overwritten before it is copied. Lines
    // outside the blocks are kept too, as a login looks back for a CONNECT that may stand above
    // its block.
    for (int k = 9; k >= 1; --k)
      m.window[k] = m.window[k - 1];
    examined = readOne(stream, m.window[0]);
  }
  return m.extras;
}

std::string extrasDifferences(const ModelExtras& expected, const DayFigures& actual,
                              const std::vector<std::string>& callerNames) {
  std::string report;
  // Compares the order as well as the names.
  if (expected.newUserNames != actual.newUserNames)
    report += "newUserNames: expected " + std::to_string(expected.newUserNames.size()) +
              " names, got " + std::to_string(actual.newUserNames.size()) + " (or other names)\n";
  for (int k = 0; k < dayValueCount; ++k)
    compare<std::int64_t>(report, "leftOutValues[" + std::to_string(k) + "]",
                          expected.leftOutValues[k], actual.leftOutValues[k]);
  compare<std::int64_t>(report, "calls", expected.calls, actual.calls);
  compare<std::int64_t>(report, "callsWithoutSpeed", expected.callsWithoutSpeed,
                        actual.callsWithoutSpeed);
  // Put into a map so that the order of the scan's list does not matter. An entry with no calls
  // would differ, as the model holds only speeds that occurred.
  std::map<std::uint32_t, std::int64_t> speeds;
  for (const SpeedCalls& entry : actual.callsBySpeed)
    speeds[entry.speed] = entry.calls;
  if (speeds != expected.callsBySpeed)
    report += "callsBySpeed differ\n";
  for (int h = 0; h < hoursPerDay; ++h) {
    compare<std::int64_t>(report, "callsByHour[" + std::to_string(h) + "]", expected.callsByHour[h],
                          actual.callsByHour[h]);
    compare<std::int64_t>(report, "minutesByHour[" + std::to_string(h) + "]",
                          expected.minutesByHour[h], actual.minutesByHour[h]);
  }
  std::map<std::string, ModelCaller> callers;
  for (const CallerDay& entry : actual.callers) {
    // at() throws on a number outside the list of names, which ends the comparison there.
    ModelCaller& c = callers[callerNames.at(entry.caller)];
    c.calls = entry.figures.calls;
    c.minutes = entry.figures.minutes;
    c.downloads = entry.figures.downloads;
    c.uploads = entry.figures.uploads;
    c.messages = entry.figures.messages;
    c.doors = entry.figures.doors;
    c.pages = entry.figures.pages;
  }
  for (const auto& [name, want] : expected.callers) {
    auto got = callers.find(name);
    if (got == callers.end()) {
      report += "caller \"" + name + "\" missing\n";
      continue;
    }
    const ModelCaller& g = got->second;
    compare(report, name + ".calls", want.calls, g.calls);
    compare(report, name + ".minutes", want.minutes, g.minutes);
    compare(report, name + ".downloads", want.downloads, g.downloads);
    compare(report, name + ".uploads", want.uploads, g.uploads);
    compare(report, name + ".messages", want.messages, g.messages);
    compare(report, name + ".doors", want.doors, g.doors);
    compare(report, name + ".pages", want.pages, g.pages);
  }
  // The loop above finds callers the scan lacks; this one finds those the model does not have.
  for (const auto& [name, got] : callers) {
    if (expected.callers.count(name) == 0)
      report += "caller \"" + name + "\" not expected\n";
  }
  compare<std::int64_t>(report, "longestSession.minutes", expected.longestMinutes,
                        actual.longestSession.minutes);
  // Without a session of at least a minute there is no caller or login to compare, and the list of
  // names may be empty.
  if (expected.longestMinutes > 0) {
    if (callerNames.at(actual.longestSession.caller) != expected.longestCaller)
      report += "longestSession.caller differs\n";
    char stamp[16];
    // The same format as in login, so the two texts can be compared directly; seconds are left
    // out.
    std::snprintf(stamp, sizeof stamp, "%02d:%02d", actual.longestSession.login.hour,
                  actual.longestSession.login.minute);
    if (expected.longestLogin != stamp)
      report += "longestSession.login: expected " + expected.longestLogin + ", got " + stamp + "\n";
  }
  return report;
}
