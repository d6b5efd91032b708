// A source's days as rows of the store's tables (store_schema.cpp), and
// back: written whole, day by day, and read for a range of days.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figure_blocks.h"
#include "store/store_day.h"

struct sqlite3;

// Puts `days` in place of the rows the source has for those days, and
// keeps them in memory until the node's days are refreshed.
void writeSourceDays(sqlite3* db, std::int64_t source, DayStates days);

// A day written since the node's days were last refreshed, as it is in
// memory, which the refresh takes instead of decoding its pack again: null
// unless `pack` (the day's pack as the store holds it) is the one written.
struct WrittenDay {
  const DayState* state;
  const std::vector<std::string>* names;
};
WrittenDay writtenDay(sqlite3* db, std::int64_t source, int day, std::string_view pack);
// Lets the days written go, once the node's days are refreshed.
void forgetWrittenDays();

// A day as one pack (a day_packs row), with the names it uses numbered
// in its own list.
std::string packOfDay(const DayState& day, const std::vector<std::string>& names);

// Packs every stored day of every source from its rows, for a store made
// before the days had packs.
void packSourceDays(sqlite3* db);

// Writes every stored day's lists into its row of days from the rows of
// the tables that held them, for a store made before the days had lists.
void listSourceDays(sqlite3* db);

// The tables that hold a source's days, each with its `source` and `date`.
inline constexpr const char* dayTables[] = {"days", "day_packs"};

// Removes the source's rows for the days from `first` to `last`.
void deleteSourceDays(sqlite3* db, std::int64_t source, int first, int last);

// The source's days from `first` to `last`, in calendar order, from their
// packs.
DayStates readSourceDays(sqlite3* db, std::int64_t source, int first, int last);

// The same from the rows of days and of the tables (or views) of its
// lists, by their names, for a store made before a version of them.
DayStates readSourceRows(sqlite3* db, std::int64_t source, int first, int last);

// A node's days from `first` to `last`, in calendar order, each the join of
// its sources' rows, in the order of the sources' first days; without
// each day's callers unless `callers`, as a scan that keeps none gives.
LogFigures readNodeDays(sqlite3* db, int node, int first, int last, bool callers);

// A day number as the store writes it ("2026-12-19"), and back (-1 for
// text that is no date).
std::string storeDate(int day);
int storeDayNumber(const std::string& date);
