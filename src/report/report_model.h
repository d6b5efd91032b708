// A report as the views write it: the nodes, the days it covers, and each
// node's series of days (and the whole BBS's, for several nodes).
#pragma once

#include <string>
#include <vector>

#include "report/aggregate.h"
#include "report/last_callers.h"
#include "report/report_dates.h"
#include "report/report_options.h"
#include "report/series.h"
#include "report/store_source.h"

struct Report {
  ReportOptions options;
  int today;
  DaySpan range;  // --begin to --end, at most yesterday (today with --end today)
  // The spans of the views that show only recent days unless told a begin.
  DaySpan daysSpan;
  DaySpan weeksSpan;
  DaySpan monthsSpan;
  DaySpan newUsersSpan;
  std::vector<NodeSource> nodes;  // in the order of the command line
  std::vector<Series> series;     // each node's, then the whole BBS's for several
  CallerBook callers;
  // What the days before the store's window add up to for the callers of
  // the whole BBS, when a store gave several nodes' days in part.
  StoredCallers sumEarlierCallers;
  StoreClosing storeClosing;         // joined before the program ends
  std::vector<std::string> leftOut;  // the callers left out, as named
  // The names a left-out caller may stand under in a log: each as named
  // and, for one typed in UTF-8, in code page 437 too.
  std::vector<std::string> leftOutInLogs;
  // The last callers across the nodes, newest first, as many as the
  // --last-callers view or the bulletin shows; read only for them.
  std::vector<LastCall> lastCalls;
};

// The span a view covers.
DaySpan viewSpan(const Report& report, View view);

// Sets the range and the views' spans from the options, the nodes' days and
// today.  False, with `error` set, when a date argument is no date or the
// range is upside down.
bool resolveSpans(Report& report, std::string& error);
