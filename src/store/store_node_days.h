// A node's days as the report shows them, kept beside its sources' rows so
// that a night reads only the days it shows: each day joined from its
// sources (node_days), what each year of them adds up to (node_years) and
// what each caller adds up to over all of them (node_callers).
//
// They are kept in the run's transaction: every day of a source written or
// deleted is noted as it goes (by temporary triggers of the connection),
// and refreshNodeDays joins the noted days anew, takes the old joined day's
// callers off their sums and adds the new one's, and sums each year it
// touched again from its days.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "figures/figure_blocks.h"

struct sqlite3;

// The tables of version 4.
std::string nodeDayTables();

// Notes, for this connection, every day of a source written or deleted
// from here on.
void watchNodeDays(sqlite3* db);

// Notes every stored day of every node: a store made before version 4.
void noteEveryNodeDay(sqlite3* db);

// Joins the days noted since the last call anew into the node's tables.
// What it decodes of each node's latest year is kept for readNodeWindow.
void refreshNodeDays(sqlite3* db);

// Lets the days kept by refreshNodeDays go, once the views have read them.
void forgetRefreshedDays();

constexpr std::size_t callerFigureCount = std::size(callerFields);

// What some of a node's days add up to, as the report counts them: the
// daily scan's numbers without what the callers left out add to them.
// Callers are numbered in the names of the NodeWindow that holds them.
struct DaySums {
  int first = 0;  // the first and last day with a block
  int last = 0;
  std::int64_t values[dayValueCount] = {};
  std::int64_t calls = 0;
  std::int64_t callsWithoutSpeed = 0;
  std::int64_t callsByHour[hoursPerDay] = {};
  std::int64_t minutesByHour[hoursPerDay] = {};
  std::vector<std::pair<std::uint32_t, std::int64_t>> callsBySpeed;  // ascending by speed
  Session longest = {};  // the longest, the earliest day's on a tie
  int longestDay = -1;
  std::vector<std::uint32_t> leftOutCallers;  // the callers left out who logged in
};

// A caller's figures summed, in the order of callerFields.
struct CallerFigureSums {
  std::uint32_t caller;
  std::int64_t figures[callerFigureCount];
};

// What a report asks of a node's days.
struct WindowAsk {
  int from;     // every day from here on, whole
  int topDays;  // before it, the most a view ranks by any figure
  int topCallers;
  std::vector<std::size_t> callerFields;  // the callerFields that callers are ranked by
  bool callers;                           // whether the days keep their callers
};

// The days before a NodeWindow's `from`, summed.
struct StoredEarlier {
  int until = 0;               // 0: none; every day is whole
  std::vector<DaySums> years;  // each year's, ascending
  std::vector<CallerFigureSums>
      callers;  // of every caller who could rank among the first asked for
};

struct NodeWindow {
  // Every day from `from` on, and the days before it that the report
  // reads whole (earlierDaysShown), in calendar order; the callers of all
  // of them and of `earlier` in one list.
  LogFigures figures;
  StoredEarlier earlier;
};

// The days before ask.from that a report of `nodes` reads whole: each
// node's first day and its first `topDays` by each figure the report ranks
// days by (the earlier day first among equals), and for several nodes
// the first by each figure summed over them, ascending.  Each node reads
// all of them that it holds, so that their sums over the nodes are whole.
std::vector<int> earlierDaysShown(sqlite3* db, const std::vector<int>& nodes, const WindowAsk& ask);

// Reads the part of the node's days that `ask` names, and of the days
// before ask.from those of `earlier`.
NodeWindow readNodeWindow(sqlite3* db, int node, const WindowAsk& ask,
                          const std::vector<int>& earlier);

// Callers summed over several nodes, numbered in `names`.
struct StoredCallers {
  std::vector<std::string> names;
  std::vector<CallerFigureSums> callers;
};

// What the days before ask.from of `nodes` add up to, summed over them,
// for every caller who could rank among the first asked for over every
// day: `windows` are the nodes' windows, as readNodeWindow read them.
StoredCallers readSumEarlierCallers(sqlite3* db, const std::vector<int>& nodes,
                                    const WindowAsk& ask,
                                    const std::vector<const LogFigures*>& windows);
