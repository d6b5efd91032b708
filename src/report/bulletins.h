// The ANSI bulletins: screens for the BBS to show its callers, in the look
// of the daily screens (the same band, code page 437, CR LF, the trailer),
// each within 80 columns and 24 lines, so that it fits one screen unpaged.
#pragma once

#include <string>

#include "platform/atomic_file.h"
#include "report/block_chart.h"
#include "report/bulletin_kinds.h"
#include "report/report_model.h"
#include "screens/screen_file.h"

// What a bulletin shows: one series of the report (the whole BBS's for
// several nodes, else the one node's), over whole days: `span` is the
// report's range ended at yesterday.
struct BulletinInput {
  const Report& report;
  const Series& series;
  int yesterday;
  DaySpan span;
};

BulletinInput bulletinInput(const Report& report);

// Writes the bulletin to `path`, replacing any older file whole, as the
// daily screens are written; `error` tells what failed.
ReplaceStatus writeBulletin(BulletinKind kind, const BulletinInput& input, const char* path,
                            FileError& error);

// The bodies, each in its own file: what follows the heading.
void writeHoursBulletin(ScreenFile& screen, const BulletinInput& input);
void writeDaysBulletin(ScreenFile& screen, const BulletinInput& input);
void writeCallersBulletin(ScreenFile& screen, const BulletinInput& input);
void writeTopDaysBulletin(ScreenFile& screen, const BulletinInput& input);
void writeRecordsBulletin(ScreenFile& screen, const BulletinInput& input);
void writeLastCallersBulletin(ScreenFile& screen, const BulletinInput& input);

// How many of the last callers the bulletin lists at most.
std::size_t lastCallersShown();

// The lines the foot takes above the trailer: one that names the callers
// left out, when any is.  A body that fills the screen leaves them free.
int bulletinFootLines(const BulletinInput& input);

// The colours of the daily screens: titles in cyan, figures in bright cyan.
inline constexpr const char* screenCyan = "\033[0;36m";
inline constexpr const char* screenBoldCyan = "\033[1m\033[36m";

// A title line in cyan, then the switch to bright cyan on a line of its
// own, as the daily screen opens each group of figures: two lines.
void writeBulletinTitle(ScreenFile& screen, const std::string& title);

// "Statistic of node 1", "Statistic of nodes 1, 2 and 3", or for many
// nodes "Statistic of 12 nodes": the line under the band.
std::string bulletinSubject(const Series& series);

// The chart after a margin of bulletinChartMargin columns, whose first line
// shows the highest value as the chart's scale.
constexpr int bulletinChartMargin = 6;
void writeBulletinChart(ScreenFile& screen, const BlockChart& chart);

// The first day of the input's span that some node has a block for.
int firstDayWithCalls(const BulletinInput& input);

// The hour with the most minutes, or -1 when none has any.
int busiestHour(const Totals& totals);

// The figure of callerFields named `field`.
std::int64_t callerFigure(const CallerTotal& caller, const char* field);

// The last `count` days of the input's span, at most.
DaySpan lastDaysOf(const BulletinInput& input, int count);
