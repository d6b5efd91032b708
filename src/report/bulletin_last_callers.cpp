// The last callers across all nodes, newest first: who came, on which
// node, when, at what speed and for how long.
#include <algorithm>

#include "report/bulletin_text.h"
#include "report/bulletins.h"

namespace {

// Under the band, the subject, the title and the headings, and above the
// trailer's line: what is left of 24 lines.
constexpr std::size_t shownCalls = 15;
constexpr int nodeWidth = 6;  // "-32768"
constexpr std::size_t nameWidth = 34;
constexpr int speedWidth = 9;  // the most digits a connect line's speed is read with
constexpr int minutesWidth = 5;

std::string rightAligned(const std::string& text, int width) {
  return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))),
                     ' ') +
         text;
}

std::string callLine(const LastCall& call) {
  std::string speed = call.hasSpeed ? std::to_string(call.speed) : "-";
  std::string minutes =
      call.loggedOut ? fittedNumber(call.minutes, minutesWidth) : rightAligned("-", minutesWidth);
  return " " + rightAligned(std::to_string(call.node), nodeWidth) + "  " +
         padded(screenName(call.name, nameWidth), nameWidth) + "  " + shortDate(call.day) + " " +
         loginTimeText(call) + "  " + rightAligned(speed, speedWidth) + " " + minutes;
}

}  // namespace

std::size_t lastCallersShown() { return shownCalls; }

void writeLastCallersBulletin(ScreenFile& screen, const BulletinInput& input) {
  const std::vector<LastCall>& calls = input.report.lastCalls;
  writeBulletinTitle(screen, "The last callers, newest first");
  if (calls.empty()) {
    screenPrintf(screen, " No calls\n");
    return;
  }
  std::string headings = " " + rightAligned("Node", nodeWidth) + "  " +
                         padded("Caller", nameWidth) + "  " + padded("Date", 8) + " Time  " +
                         rightAligned("Speed", speedWidth) + " " +
                         rightAligned("Min", minutesWidth);
  screenPrintf(screen, "%s%s%s\n", screenCyan, headings.c_str(), screenBoldCyan);
  // One caller fewer for each line of the foot.
  std::size_t shown = shownCalls - static_cast<std::size_t>(bulletinFootLines(input));
  for (std::size_t i = 0; i < calls.size() && i < shown; ++i)
    screenPrintf(screen, "%s\n", callLine(calls[i]).c_str());
}
