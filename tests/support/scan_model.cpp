#include "support/scan_model.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "log/session_time.h"

namespace {

constexpr std::size_t charactersPerRead = 254;
constexpr char carriageReturn = 13;
constexpr char endOfFileByte = 26;

// The log as a DOS text stream gives it out.  The text ends where the run
// of bytes 26 at the end of the file begins, if there is one; a byte 26
// with anything else after it is a character.
struct TextStream {
  const std::string& bytes;
  std::size_t next = 0;
  std::size_t end = textEnd(bytes);

  static std::size_t textEnd(const std::string& bytes) {
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == endOfFileByte)
      --end;
    return end;
  }
};

// One read: characters up to and including a line end, at most 254 of them,
// carriage returns dropped.  False when the read met the end of the text,
// in which case the read is not to be examined.  The text kept is what a
// NUL-terminated buffer holds: up to the first byte 0.
bool readOne(TextStream& stream, std::string& line) {
  std::string taken;
  while (taken.size() < charactersPerRead) {
    if (stream.next >= stream.end)
      return false;
    char c = stream.bytes[stream.next++];
    if (c == carriageReturn)
      continue;
    taken += c;
    if (c == '\n')
      break;
  }
  line = taken.substr(0, taken.find('\0'));
  return true;
}

bool textAt(const std::string& line, const char* pattern, std::size_t column) {
  std::size_t length = std::strlen(pattern);
  return line.size() >= column + length && line.compare(column, length, pattern) == 0;
}

bool contains(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

// Counters stop at the top of their range rather than wrap.
void countOne(std::int16_t& counter) {
  if (counter < INT16_MAX)
    ++counter;
}

void addMinutes(std::int16_t& total, int minutes) {
  int sum = total + minutes;
  if (sum > INT16_MAX)
    sum = INT16_MAX;
  if (sum < INT16_MIN)
    sum = INT16_MIN;
  total = static_cast<std::int16_t>(sum);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "CONNECT <speed>" somewhere in the line with no further digit after it, so
// that "CONNECT 12000" does not also count as 1200.
bool namesSpeed(const std::string& line, std::int32_t speed) {
  std::string text = "CONNECT " + std::to_string(speed);
  for (std::size_t at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) {
    std::size_t after = at + text.size();
    if (after == line.size() || !isDigit(line[after]))
      return true;
  }
  return false;
}

struct ModelScan {
  std::array<std::string, 10> window;  // window[k]: the read k reads back
  bool inBlock = false;
  bool loginSeen = false;
  ClockTime loginTime{};
  DayStatistics stats{};
};

void countLogin(ModelScan& scan) {
  const std::string* connectLine = nullptr;
  for (int k = 2; k <= 9 && connectLine == nullptr; ++k) {
    if (textAt(scan.window[k], "CONNECT", 6))
      connectLine = &scan.window[k];
  }
  if (connectLine != nullptr) {
    for (int i = 0; i < connectSpeedCount; ++i) {
      if (namesSpeed(*connectLine, ConnectSpeedTable[i])) {
        countOne(scan.stats.loginsBySpeed[i]);
        countOne(scan.stats.logins);
      }
    }
  }
  scan.loginTime = parseClock(scan.window[0].c_str());
  scan.loginSeen = true;
}

// The name runs from column 13 of the line before up to, not including, its
// last character (its line end); only the first 100 names are kept, each cut
// to 34 characters.
void countNewUser(ModelScan& scan) {
  int index = scan.stats.newUsers;
  countOne(scan.stats.newUsers);
  if (index >= maxNewUserNames)
    return;
  const std::string& previous = scan.window[1];
  std::string name;
  if (previous.size() >= 1 && previous.size() - 1 > 13)
    name = previous.substr(13, previous.size() - 1 - 13);
  if (name.size() > newUserNameSize - 1)
    name.resize(newUserNameSize - 1);
  std::memcpy(scan.stats.newUserNames[index], name.c_str(), name.size() + 1);
}

void countLogout(ModelScan& scan) {
  // No login met yet: there is nothing to measure the session from.
  if (!scan.loginSeen)
    return;
  addMinutes(scan.stats.onlineMinutes,
             minutesBetween(scan.loginTime, parseClock(scan.window[0].c_str())));
}

// Every row of the event table, in its order; each row that matches counts.
void testEvents(ModelScan& scan) {
  const std::string& line = scan.window[0];
  DayStatistics& stats = scan.stats;
  if (textAt(line, "Login:", 6))
    countLogin(scan);
  if (textAt(line, "Chat request", 6))
    countOne(stats.sysopPages);
  if (textAt(line, "Paged, not", 6))
    countOne(stats.sysopPages);
  if (textAt(line, "Uploaded: ", 6))
    countOne(stats.uploads);
  if (textAt(line, "Downloaded: ", 6))
    countOne(stats.downloads);
  if (textAt(line, "Chat with SysOp", 6))
    countOne(stats.sysopChats);
  if (textAt(line, "Chatting with SysOp", 6))
    countOne(stats.sysopChats);
  if (textAt(line, "Opened door", 6))
    countOne(stats.doorsOpened);
  if (textAt(line, "New files checked", 6))
    countOne(stats.newFileChecks);
  if (textAt(line, "Remote is using", 6) && !textAt(scan.window[2], "Remote is using", 6))
    countOne(stats.iemsiLogins);
  if (contains(line, " message ") && contains(line, " entered"))
    countOne(stats.messagesEntered);
  if (textAt(line, "New user,", 6))
    countNewUser(scan);
  if (textAt(line, "Logout: ", 6))
    countLogout(scan);
}

void examine(ModelScan& scan, const std::string& dateText) {
  if (textAt(scan.window[0], "----------------", 6))
    scan.inBlock = false;
  if (textAt(scan.window[0], dateText.c_str(), 6) && textAt(scan.window[1], "CONNECT", 6))
    scan.inBlock = true;
  if (scan.inBlock)
    testEvents(scan);
}

void shift(ModelScan& scan) {
  for (int k = 9; k >= 1; --k)
    scan.window[k] = scan.window[k - 1];
}

}  // namespace

DayStatistics modelScan(const std::string& bytes, const std::string& dateText) {
  ModelScan scan;
  TextStream stream{bytes};
  bool examined = readOne(stream, scan.window[0]);
  while (examined) {
    examine(scan, dateText);
    shift(scan);
    examined = readOne(stream, scan.window[0]);
  }
  return scan.stats;
}
