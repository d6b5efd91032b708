// The store's tables, as kelbro-report(1) documents them for sysops who
// query them, and the steps from each older version to this one.
//
// A store is told by its application_id; PRAGMA user_version gives the
// version of its tables.  A new store is made by the same steps that
// upgrade an old one, so that every upgrade runs each time a store is made.
#pragma once

#include <string>
#include <vector>

struct sqlite3;

// "KLBR".
constexpr int storeApplicationId = 0x4b4c4252;
// 1: the days, their sources and the nodes.  2: imported archives, told by
// a checksum of their whole bytes.  3: each day's figures in one pack too,
// which a night reads instead of a million rows.  4: each node's days
// joined, with what its years and callers add up to, so that a night reads
// only the days it shows.  5: each day's lists (speeds, hours, callers, new
// users, what was left out) in its own row, their old tables views of them.
constexpr int storeVersion = 5;

// The columns of the days table that hold the daily run's numbers, in the
// order of day_values.h: the record's own names, and for the logins by
// connect speed "loginsAt" and the speed.
const std::vector<std::string>& dayValueColumns();

// Brings the tables of a store at `version` (0 for a new, empty file) to
// storeVersion.  Runs inside the caller's transaction.
void upgradeStoreTables(sqlite3* db, int version);
