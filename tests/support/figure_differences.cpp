/*
 * Writes the differences between two sets of figures as text. The callers' names are compared
 * first, then the days are paired by position and each pair goes through dayDifferences. The
 * operators defined here let whole vectors be compared at once, so a vector that differs is named
 * once and not entry by entry.
 */
#include "support/figure_differences.h"

// Global, so that the comparisons of std::vector find them.
static bool operator==(const SpeedCalls& a, const SpeedCalls& b) {
  return a.speed == b.speed && a.calls == b.calls;
}

static bool operator==(const CallerDay& a, const CallerDay& b) {
  // The caller is a number into the list of callers, so it means the same on both sides only if
  // those lists agree.
  if (a.caller != b.caller)
    return false;
  // Goes by the table of fields, so a figure without a row in callerFields is not compared.
  for (const CallerField& field : callerFields) {
    if (a.figures.*field.member != b.figures.*field.member)
      return false;
  }
  return true;
}

static bool operator==(const Session& a, const Session& b) {
  return a.minutes == b.minutes && a.caller == b.caller && a.login.hour == b.login.hour &&
         a.login.minute == b.login.minute && a.login.second == b.login.second;
}

namespace {

// The fuzzer compares many days for each input: a label is written only
// where there is a difference to name.
template <class T>
void compare(std::string& out, const char* what, const T& expected, const T& got, int index = -1) {
  if (expected == got)
    return;
  out += what;
  if (index >= 0)
    out += " " + std::to_string(index);
  out += " differs\n";
}

std::string sessionText(const Session& s) {
  return std::to_string(s.minutes) + " min, caller " + std::to_string(s.caller) + " at " +
         std::to_string(s.login.hour) + ":" + std::to_string(s.login.minute) + ":" +
         std::to_string(s.login.second);
}

std::string dayDifferences(const DayFigures& e, const DayFigures& g) {
  std::string out;
  for (int k = 0; k < dayValueCount; ++k) {
    if (e.values[k] != g.values[k])
      out += "value " + std::to_string(k) + ": expected " + std::to_string(e.values[k]) + ", got " +
             std::to_string(g.values[k]) + "\n";
  }
  for (int k = 0; k < dayValueCount; ++k)
    compare(out, "leftOutValues", e.leftOutValues[k], g.leftOutValues[k], k);
  compare(out, "leftOutCallers", e.leftOutCallers, g.leftOutCallers);
  compare(out, "newUserNames", e.newUserNames, g.newUserNames);
  compare(out, "calls", e.calls, g.calls);
  compare(out, "callsWithoutSpeed", e.callsWithoutSpeed, g.callsWithoutSpeed);
  compare(out, "callsBySpeed", e.callsBySpeed, g.callsBySpeed);
  for (int h = 0; h < hoursPerDay; ++h) {
    compare(out, "callsByHour", e.callsByHour[h], g.callsByHour[h], h);
    compare(out, "minutesByHour", e.minutesByHour[h], g.minutesByHour[h], h);
  }
  compare(out, "callers", e.callers, g.callers);
  // Only == is defined for Session above, hence the negation.
  if (!(e.longestSession == g.longestSession))
    out += "longestSession " + sessionText(e.longestSession) + " / " +
           sessionText(g.longestSession) + " differs\n";
  return out;
}

}  // namespace

std::string figuresDifferences(const LogFigures& expected, const LogFigures& got) {
  std::string out;
  compare(out, "callers' names", expected.callers, got.callers);
  // With unequal counts the pairs by position would mean nothing, so only the counts are added to
  // what was found about the names.
  if (expected.days.size() != got.days.size())
    return out + "days: expected " + std::to_string(expected.days.size()) + ", got " +
           std::to_string(got.days.size()) + "\n";
  for (std::size_t i = 0; i < expected.days.size(); ++i) {
    // Expected days 10, 11, 12 against 10, 12, 13 give this line for positions 1 and 2, and day 10
    // is still compared in full.
    if (expected.days[i].day != got.days[i].day) {
      out += "day " + std::to_string(i) + " is another\n";
      continue;
    }
    std::string day = dayDifferences(expected.days[i], got.days[i]);
    // The heading is written only above a difference, so that equal figures leave the result
    // empty.
    if (!day.empty())
      out += "day number " + std::to_string(expected.days[i].day) + ":\n" + day;
  }
  return out;
}
