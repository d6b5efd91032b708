// The days of one node, or of the whole BBS, as the report's views take
// them: each day's figures summed over the nodes, the callers named once
// for the whole report.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "figures/day_figures.h"
#include "report/node_source.h"
#include "report/report_dates.h"

constexpr int callerFieldCount = sizeof callerFields / sizeof callerFields[0];

// A caller's figures summed, in the order of callerFields.
struct CallerTotal {
  std::uint32_t caller;  // in the report's CallerBook
  std::array<std::int64_t, callerFieldCount> figures;
};

// Every caller the report's nodes name, under one number each.
struct CallerBook {
  std::vector<std::string> names;
  std::unordered_map<std::string, std::uint32_t> ids;
};

std::uint32_t callerNumber(CallerBook& book, const std::string& name);

struct SpeedTotal {
  std::uint32_t speed;
  std::int64_t calls;
};

struct LongestSession {
  std::int64_t minutes = 0;  // 0: none
  std::uint32_t caller = 0;
  ClockTime login{};
  int day = -1;
  int node = 0;
};

// What any set of days adds up to.
struct Totals {
  std::int64_t values[dayValueCount] = {};  // the daily scan's numbers, value k as in day_values.h
  std::int64_t calls = 0;
  std::int64_t callsWithoutSpeed = 0;
  std::int64_t callsByHour[hoursPerDay] = {};
  std::int64_t minutesByHour[hoursPerDay] = {};
  std::vector<SpeedTotal> callsBySpeed;  // ascending by speed
  LongestSession longest;
};

void addTotals(Totals& total, const Totals& more);
std::int64_t totalOf(const Totals& totals, std::int16_t DayStatistics::*counter);

struct NewUser {
  int node;
  std::string name;
};

struct SeriesDay {
  int day;
  Totals totals;
  std::vector<std::string> newUserNames;      // as the nodes' daily records hold them
  std::vector<NewUser> newUsers;              // every one, uncut, but for the callers left out
  std::vector<std::uint32_t> leftOutCallers;  // the callers left out who logged in
  // The callers of a day summed over several nodes (the whole BBS), in no
  // order, each once.
  std::vector<CallerTotal> callers;
  // A node's own day keeps the scan's list of its callers as it stands, in
  // no order, each once, numbered as the node's log names them
  // (Series::bookNumbers): half the size of the sums, and never copied or
  // even read again, for a list that a long log holds for every day.  Sums
  // over nodes may outgrow its 32 bits, so they go to `callers`.
  std::vector<CallerDay> nodeCallers;
};

// A node of a series, as its busy share counts it: open `openHours` a day
// from the first day its log holds on.
struct SeriesNode {
  int node;
  int openHours;
  int firstDay;  // noDay when its log holds none
};

constexpr int noDay = std::numeric_limits<int>::max();

// The days of a series before `until`, when a store gave them summed: all
// but a few of them (its first day, the busiest by each figure) are in no
// SeriesDay, and a sum over them takes their years' sums instead.  A span
// that holds some of those days holds all of them or one alone.
struct EarlierDays {
  int until = 0;                                  // 0: every day is a SeriesDay
  std::vector<std::pair<DaySpan, Totals>> years;  // the days with a block of each year, ascending
  // What the days add up to for each caller who may rank among the first
  // few over every day.
  std::vector<CallerTotal> callers;
  std::vector<std::uint32_t> leftOutCallers;  // the callers left out who logged in
};

struct Series {
  std::string label;  // "node 1", or "BBS"
  int node;           // the node number; for the whole BBS unused
  bool wholeBbs;
  std::vector<int> nodes;
  int openHours;                    // the node's, or the sum of the nodes'
  std::vector<SeriesNode> members;  // the node, or each node of the BBS
  std::vector<SeriesDay> days;      // ascending, only the days some node has a block for
  // A node's: the number in the report's CallerBook of each caller that its
  // days' nodeCallers number.
  std::vector<std::uint32_t> bookNumbers;
  // The day that has only begun: it and the days after it are no complete
  // days, and no busy share counts them.
  int today = noDay;
  EarlierDays earlier;
};

// The days of one node, taking its days' lists of callers over (as
// SeriesDay::nodeCallers) and its new users' names.  The
// figures leave out what the sessions of the callers the scan left out
// added, and the new users named in `leftOut` (as callerNameKey matches
// names) are left out of its lists of new users.
Series nodeSeries(NodeSource& node, CallerBook& book, const std::vector<std::string>& leftOut);

// The days of all of them summed; when a store gave each node's days
// before the same day summed, the BBS's years are their sums, and
// takeEarlierCallers gives its callers' sums of them.
Series wholeBbsSeries(const std::vector<Series>& nodes);

// The sums of the callers of the whole BBS's days before its `until`,
// as the store gave them, numbered in `book`.
void takeEarlierCallers(Series& bbs, const StoredCallers& stored, CallerBook& book);

// Work over `count` days in a row shared among the processors, each share
// a few thousand days at least: task(share, begin, end) for the days from
// begin to end of each, at once, in threads; the shares are numbered in
// the order of their days.  Returns when every share is done.
std::size_t daySharesFor(std::size_t count);
void shareDays(
    std::size_t count,
    const std::function<void(std::size_t share, std::size_t begin, std::size_t end)>& task);

// The first day any of the series' nodes has; noDay when none has one.
int firstDayOf(const Series& series);

// The days of `span` that count for the series: from its first day to the
// last complete day, the day before `today`.
DaySpan completeDaysOf(const Series& series, DaySpan span);

// The minutes the series' nodes could have been online in `span`: each
// node's open hours over its own complete days of the span.
std::int64_t openMinutesOf(const Series& series, DaySpan span);
