// The whole BBS's top days: the ten days with the most minutes online
// across all nodes, as the top-days screen lists a node's, with their calls.
#include "report/bulletin_text.h"
#include "report/bulletins.h"

namespace {

constexpr int shownDays = 10;

}  // namespace

void writeTopDaysBulletin(ScreenFile& screen, const BulletinInput& input) {
  std::vector<PeriodFigures> days = topDays(input.series, input.span, SortKey::minutes, shownDays);
  std::erase_if(days, [](const PeriodFigures& day) {
    return totalOf(day.totals, &DayStatistics::onlineMinutes) <= 0;
  });
  if (days.empty()) {
    writeBulletinTitle(screen, "No days with calls yet.");
    return;
  }
  writeBulletinTitle(screen,
                     "The most active days since " + shortDate(firstDayWithCalls(input)) + " are:");
  for (std::size_t i = 0; i < days.size(); ++i) {
    const PeriodFigures& day = days[i];
    // Room for "10,080" minutes, a BBS of seven nodes' whole day.
    screenPrintf(screen, "           %2d. %s - %s minutes in %s calls = %s%% of open hours\n",
                 static_cast<int>(i + 1), shortDate(day.span.first).c_str(),
                 fittedNumber(totalOf(day.totals, &DayStatistics::onlineMinutes), 6).c_str(),
                 fittedNumber(day.totals.calls, 4).c_str(),
                 fittedNumber(busyShare(input.series, day).value_or(0), 3).c_str());
  }
}
