// Top callers, yesterday and this month: side by side the callers with the
// most minutes, the most calls and the most downloads.
#include "core/calendar.h"
#include "report/bulletin_text.h"
#include "report/bulletins.h"

namespace {

constexpr int shownCallers = 5;
// A month's minutes of a keen caller reach five digits, "10,800" as the
// figures are grouped.
constexpr std::size_t nameWidth = 14;
constexpr int figureWidth = 6;
// "1. " + name + " " + figure, and two blanks between the lists.
constexpr std::size_t cellWidth = 3 + nameWidth + 1 + figureWidth;
constexpr const char* listGap = "  ";

struct CallerList {
  SortKey key;
  const char* heading;
  const char* field;  // of callerFields
};

constexpr CallerList callerLists[] = {
    {SortKey::minutes, "By minutes", "minutes"},
    {SortKey::calls, "By calls", "calls"},
    {SortKey::downloads, "By downloads", "downloads"},
};

struct Ranked {
  std::vector<CallerTotal> callers;
  const char* field;
};

std::string cell(const BulletinInput& input, const Ranked& list, int place) {
  if (place >= static_cast<int>(list.callers.size()))
    return std::string(cellWidth, ' ');
  const CallerTotal& caller = list.callers[static_cast<std::size_t>(place)];
  return std::to_string(place + 1) + ". " +
         padded(screenName(input.report.callers.names[caller.caller], nameWidth), nameWidth) + " " +
         fittedNumber(callerFigure(caller, list.field), figureWidth);
}

// Only callers who have something of the list's figure.
Ranked rankedBy(const BulletinInput& input, DaySpan span, const CallerList& list) {
  Ranked ranked{topCallers(input.series, input.report.callers, span, list.key, shownCallers),
                list.field};
  std::erase_if(ranked.callers,
                [&](const CallerTotal& caller) { return callerFigure(caller, list.field) <= 0; });
  return ranked;
}

void writeTopCallers(ScreenFile& screen, const BulletinInput& input, const std::string& title,
                     DaySpan span) {
  writeBulletinTitle(screen, title);
  std::vector<Ranked> lists;
  for (const CallerList& list : callerLists)
    lists.push_back(rankedBy(input, span, list));
  if (lists[1].callers.empty()) {
    screenPrintf(screen, " No calls\n");
    return;
  }
  std::string headings = screenCyan;
  for (std::size_t i = 0; i < lists.size(); ++i)
    headings += (i == 0 ? " " : listGap) + padded(callerLists[i].heading, cellWidth);
  while (headings.back() == ' ')
    headings.pop_back();
  screenPrintf(screen, "%s%s\n", headings.c_str(), screenBoldCyan);
  for (int place = 0; place < shownCallers; ++place) {
    std::string line;
    for (std::size_t i = 0; i < lists.size(); ++i)
      line += (i == 0 ? " " : listGap) + cell(input, lists[i], place);
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    screenPrintf(screen, "%s\n", line.c_str());
  }
}

}  // namespace

void writeCallersBulletin(ScreenFile& screen, const BulletinInput& input) {
  DaySpan yesterday = overlap(DaySpan{input.yesterday, input.yesterday}, input.span);
  writeTopCallers(screen, input, "Top callers yesterday (" + shortDate(input.yesterday) + ")",
                  yesterday);
  screenPrintf(screen, "\n");
  // The month of yesterday, named as the report's summary names it: this
  // month while today is in it, last month on the first of the next, when
  // this month has no complete day yet.
  DaySpan month = overlap(monthOf(input.yesterday), input.span);
  std::string from = shortDate(monthOf(input.yesterday).first);
  const char* name = holds(monthOf(input.yesterday), input.report.today) ? "this" : "last";
  writeTopCallers(screen, input,
                  std::string("Top callers ") + name + " month (" + from + " to " +
                      shortDate(input.yesterday) + ")",
                  month);
}
