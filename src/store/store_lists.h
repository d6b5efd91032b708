// A day's lists (calls by speed and by hour, the callers, the new users,
// what the callers left out add) as compact JSON arrays in the day's own
// row of the days table, and the views that show them as the rows of the
// tables that held them before, for sysops' queries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "figures/day_figures.h"

// A view of one list column of days: its name, the column, and what each
// element of the array gives (e: the element, as json_each reads it).
struct DayListView {
  const char* view;
  const char* column;
  const char* fields;
};

inline constexpr std::size_t dayListCount = 6;
extern const std::array<DayListView, dayListCount> dayListViews;

// A name as a JSON string: the quote, the backslash and the control bytes
// escaped, every other byte as it is, so that SQLite's JSON functions give
// back the very bytes of the name (but for a NUL, which they cut at).
std::string jsonString(const std::string& name);

// The texts of a day's list columns, in the order of dayListViews.  The
// callers are named by `quoted` (their names as jsonString gives them), in
// the order of `rankOfName` (each name's rank among all, by its bytes), so
// that every list reads in the order the rows of its old table had.
using DayListTexts = std::array<std::string, dayListCount>;
DayListTexts dayListTexts(const DayFigures& figures, const std::vector<std::string>& quoted,
                          const std::vector<std::uint32_t>& rankOfName);

// The day values' columns in the order of their names.
const std::vector<int>& valuesByName();

// The statements that add the list columns to days and make the views.
std::string dayListColumnsSql();
std::string dayListViewsSql();
