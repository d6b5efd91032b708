// The figures of a log scanned in parts, put together part by part in the
// order of the log, exactly as one scan of the whole log finds them.
//
// A part begins at a line of dashes (or at the log's start), and a line of
// dashes closes every open block: no block is open across the point where
// a part begins, and nothing the rules look back for before it can matter
// to a block after it.  What does cross it is each day's latest login,
// kept from one block to the next: a part cannot know it, so its scan keeps
// for each day the logouts met before the day's first login in the part
// and what the rows there count for that login's caller (and add to the
// day values, in case that caller is one left out), and the minutes
// added under its own logins as one composed saturating sum (figure_sums.h).
// The figures before, and each day's latest login, settle them here.  Every
// other figure is a sum of counts that only go up (so that saturating sums
// add up part by part), a list put after the one before, or the longer
// session with ties to the earlier.  Callers are numbered in the order the
// whole log first names them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "figures/figure_blocks.h"

struct FigureJoin {
  FigureOptions options;
  std::vector<DayEntry> days;
  std::vector<std::int32_t> entryOfDay;  // by day number; -1 for none
  std::vector<std::string> callers;
  std::unordered_map<std::string, std::uint32_t> callerNumbers;
  std::unordered_set<std::string> leftOutKeys;  // of options.leftOut
  std::vector<bool> callerLeftOut;
};

void initFigureJoin(FigureJoin& join, const FigureOptions& options);

// Adds the next part of the log; `part` is used up.
void joinFigurePart(FigureJoin& join, FigurePart& part);

// The days in calendar order and the callers they name.
LogFigures finishFigureJoin(FigureJoin& join);

// All the parts of a log at once, in its order, with what joinFigurePart
// and finishFigureJoin give: the days of a part that begin there are
// handed out by `threads` threads where they stand; only the days that
// cross a part's start are joined on this one.  `parts` are used up.
LogFigures joinFigureParts(std::vector<FigurePart>& parts, const FigureOptions& options,
                           unsigned threads);
