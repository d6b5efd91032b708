/*
 * Writes one bulletin from start to end and holds the helpers that the writers of the kinds share.
 * bulletinInput narrows a report to its last series and to complete days; writeBulletin then opens
 * the screen file and writes the band, the subject, the body found in bulletinBodies, a foot if
 * there is one, and the trailer. Colours carry over from one print to the next, so
 * writeBulletinTitle leaves bold cyan on for the body. A body that fills the screen asks
 * bulletinFootLines how many lines to give up.
 */
#include "report/bulletins.h"

#include <algorithm>
#include <memory>

#include "report/bulletin_text.h"
#include "report/exclusion.h"

namespace {

using BodyWriter = void (*)(ScreenFile&, const BulletinInput&);

struct BulletinBody {
  BulletinKind kind;
  BodyWriter write;
};

constexpr BulletinBody bulletinBodies[] = {
    {BulletinKind::hours, writeHoursBulletin},
    {BulletinKind::days, writeDaysBulletin},
    {BulletinKind::callers, writeCallersBulletin},
    {BulletinKind::topDays, writeTopDaysBulletin},
    {BulletinKind::records, writeRecordsBulletin},
    {BulletinKind::lastCallers, writeLastCallersBulletin},
};

// A new kind needs its row in bulletinBodies; without one it would be written as the records.
BodyWriter bodyOf(BulletinKind kind) {
  for (const BulletinBody& body : bulletinBodies) {
    if (body.kind == kind)
      return body.write;
  }
  return writeRecordsBulletin;
}

// Longer lists of nodes would push the line past the screen's width.
constexpr std::size_t longestSubject = 70;

// A name left out, as long as the daily record keeps a new user's.
std::string leftOutName(const std::string& name) { return screenName(name, 34); }

// "Left out: NAME, NAME": one line, cut to the screen's width, ending in
// cutNameMark when cut, so that the foot never wraps.
constexpr std::size_t footWidth = 79;

std::string leftOutLine(const Report& report) {
  std::string line = "Left out: " + leftOutList(report, leftOutName);
  if (line.size() > footWidth) {
    line.resize(footWidth - 1);
    line += cutNameMark;
  }
  return line;
}

}  // namespace

int bulletinFootLines(const BulletinInput& input) { return input.report.leftOut.empty() ? 0 : 1; }

// Today is still under way, so the span ends yesterday at the latest. The report must have at
// least one series, as back() on an empty list is undefined.
BulletinInput bulletinInput(const Report& report) {
  int yesterday = report.today - 1;
  DaySpan span{report.range.first, std::min(report.range.last, yesterday)};
  return BulletinInput{report, report.series.back(), yesterday, span};
}

DaySpan lastDaysOf(const BulletinInput& input, int count) {
  // Both ends count: 30 days up to day 100 begin at day 71. A shorter span starts at its own first
  // day instead.
  int first = input.span.last - count + 1;
  return DaySpan{std::max(first, input.span.first), input.span.last};
}

int firstDayWithCalls(const BulletinInput& input) {
  // Takes the first match, which is the earliest day as long as the series keeps its days in
  // ascending order.
  for (const SeriesDay& day : input.series.days) {
    if (day.day >= input.span.first)
      return day.day;
  }
  return input.span.first;
}

// The strict comparison gives a tie to the earlier hour, and -1 means that no hour has minutes.
int busiestHour(const Totals& totals) {
  int busiest = -1;
  for (int h = 0; h < hoursPerDay; ++h) {
    if (totals.minutesByHour[h] > 0 &&
        (busiest < 0 || totals.minutesByHour[h] > totals.minutesByHour[busiest]))
      busiest = h;
  }
  return busiest;
}

// The figures stand in the order of callerFields, so a name's index there finds its figure. An
// unknown name gives 0.
std::int64_t callerFigure(const CallerTotal& caller, const char* field) {
  for (std::size_t i = 0; i < caller.figures.size(); ++i) {
    if (std::string(callerFields[i].name) == field)
      return caller.figures[i];
  }
  return 0;
}

std::string bulletinSubject(const Series& series) {
  const std::vector<int>& nodes = series.nodes;
  if (nodes.size() == 1)
    return "Statistic of node " + std::to_string(nodes[0]);
  std::string list;
  // Joins the nodes as "1, 2 and 3".
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i > 0)
      list += i + 1 == nodes.size() ? " and " : ", ";
    list += std::to_string(nodes[i]);
  }
  std::string subject = "Statistic of nodes " + list;
  if (subject.size() > longestSubject)
    subject = "Statistic of " + std::to_string(nodes.size()) + " nodes";
  return subject;
}

void writeBulletinTitle(ScreenFile& screen, const std::string& title) {
  screenPrintf(screen, "%s%s\n%s\n", screenCyan, title.c_str(), screenBoldCyan);
}

void writeBulletinChart(ScreenFile& screen, const BlockChart& chart) {
  std::int64_t highest = 0;
  for (std::int64_t value : chart.values)
    highest = std::max(highest, value);
  std::vector<std::string> lines = blockChartLines(chart);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The top line carries the highest value as the chart's scale, the others blanks of the same
    // width. An empty line gets no margin, which keeps trailing blanks out of the file.
    std::string margin = i == 0 ? fittedNumber(highest, bulletinChartMargin - 1) + " "
                                : std::string(bulletinChartMargin, ' ');
    screenPrintf(screen, "%s%s\n", lines[i].empty() ? "" : margin.c_str(), lines[i].c_str());
  }
}

ReplaceStatus writeBulletin(BulletinKind kind, const BulletinInput& input, const char* path,
                            FileError& error) {
  // Large, so kept off the stack, and left uncleared: only what is written
  // of it is ever read, and clearing it cost each bulletin its pages anew.
  std::unique_ptr<ScreenFile> screen(new ScreenFile);
  ReplaceStatus status = openScreenFile(*screen, path);
  // Copied out before the return, because the screen and the error it holds are freed there.
  error = screen->replacement.error;
  if (status != ReplaceStatus::ok)
    return status;
  writeScreenBand(*screen, bulletinKindName(kind).title);
  screenPrintf(*screen, "%s\n\n", bulletinSubject(input.series).c_str());
  bodyOf(kind)(*screen, input);
  if (bulletinFootLines(input) > 0)
    screenPrintf(*screen, "%s%s\n", screenCyan, leftOutLine(input.report).c_str());
  status = writeScreenTrailer(*screen);
  error = screen->replacement.error;
  return status;
}
