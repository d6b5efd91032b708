#include "store/store_schema.h"

#include "figures/day_values.h"
#include "log/day_statistics.h"
#include "store/store_db.h"
#include "store/store_lists.h"
#include "store/store_node_days.h"
#include "store/store_rows.h"

const std::vector<std::string>& dayValueColumns() {
  static const std::vector<std::string> columns = [] {
    std::vector<std::string> names;
    for (int k = 0; k < dayValueCount; ++k) {
      const DayField& field = dayValueField(k);
      if (field.counter != nullptr)
        names.push_back(field.name);
      else
        names.push_back("loginsAt" + std::to_string(ConnectSpeedTable[dayValueFieldIndex(k)]));
    }
    return names;
  }();
  return columns;
}

namespace {

// Version 1.  Each day of a node is held by its sources: a log as it was
// read night by night, or an archive imported.  Dates are ISO text, so
// that they sort and read as dates.
std::string firstTables() {
  std::string values;
  for (const std::string& column : dayValueColumns())
    values += "  " + column + " INTEGER NOT NULL DEFAULT 0,\n";
  return R"(
CREATE TABLE nodes (
  node INTEGER PRIMARY KEY,
  excluded TEXT NOT NULL DEFAULT ''
);
CREATE TABLE sources (
  source INTEGER PRIMARY KEY,
  node INTEGER NOT NULL REFERENCES nodes,
  kind TEXT NOT NULL CHECK (kind IN ('log', 'archive')),
  path TEXT NOT NULL,
  live INTEGER NOT NULL DEFAULT 1,
  device INTEGER NOT NULL DEFAULT 0,
  inode INTEGER NOT NULL DEFAULT 0,
  size_read INTEGER NOT NULL DEFAULT 0,
  resume_at INTEGER NOT NULL DEFAULT 0,
  head_sum INTEGER NOT NULL DEFAULT 0,
  tail_sum INTEGER NOT NULL DEFAULT 0,
  snapshot BLOB,
  from_date TEXT
);
CREATE TABLE days (
  source INTEGER NOT NULL REFERENCES sources ON DELETE CASCADE,
  date TEXT NOT NULL,
)" + values +
         R"(  calls INTEGER NOT NULL DEFAULT 0,
  calls_without_speed INTEGER NOT NULL DEFAULT 0,
  login_time TEXT,
  login_caller TEXT,
  longest_minutes INTEGER NOT NULL DEFAULT 0,
  longest_caller TEXT,
  longest_login TEXT,
  PRIMARY KEY (source, date)
) WITHOUT ROWID;
CREATE TABLE day_speeds (
  source INTEGER NOT NULL, date TEXT NOT NULL, speed INTEGER NOT NULL, calls INTEGER NOT NULL,
  PRIMARY KEY (source, date, speed),
  FOREIGN KEY (source, date) REFERENCES days ON DELETE CASCADE
) WITHOUT ROWID;
CREATE TABLE day_hours (
  source INTEGER NOT NULL, date TEXT NOT NULL, hour INTEGER NOT NULL,
  calls INTEGER NOT NULL, minutes INTEGER NOT NULL,
  PRIMARY KEY (source, date, hour),
  FOREIGN KEY (source, date) REFERENCES days ON DELETE CASCADE
) WITHOUT ROWID;
CREATE TABLE day_callers (
  source INTEGER NOT NULL, date TEXT NOT NULL, caller TEXT NOT NULL,
  calls INTEGER NOT NULL, minutes INTEGER NOT NULL, downloads INTEGER NOT NULL,
  uploads INTEGER NOT NULL, messages INTEGER NOT NULL, doors INTEGER NOT NULL,
  pages INTEGER NOT NULL,
  PRIMARY KEY (source, date, caller),
  FOREIGN KEY (source, date) REFERENCES days ON DELETE CASCADE
) WITHOUT ROWID;
CREATE TABLE day_new_users (
  source INTEGER NOT NULL, date TEXT NOT NULL, position INTEGER NOT NULL, name TEXT NOT NULL,
  PRIMARY KEY (source, date, position),
  FOREIGN KEY (source, date) REFERENCES days ON DELETE CASCADE
) WITHOUT ROWID;
CREATE TABLE day_left_out (
  source INTEGER NOT NULL, date TEXT NOT NULL, value TEXT NOT NULL, amount INTEGER NOT NULL,
  PRIMARY KEY (source, date, value),
  FOREIGN KEY (source, date) REFERENCES days ON DELETE CASCADE
) WITHOUT ROWID;
CREATE TABLE day_left_out_callers (
  source INTEGER NOT NULL, date TEXT NOT NULL, caller TEXT NOT NULL,
  PRIMARY KEY (source, date, caller),
  FOREIGN KEY (source, date) REFERENCES days ON DELETE CASCADE
) WITHOUT ROWID;
CREATE INDEX sources_of_node ON sources (node);
)";
}

// Version 2: an imported archive is known again by a checksum of all its
// bytes, so that importing it twice changes nothing.
const char secondTables[] = R"(
ALTER TABLE sources ADD COLUMN whole_sum INTEGER;
CREATE INDEX archives_of_node ON sources (node, whole_sum);
)";

// Version 3: a day's figures as one row, in the bytes a resume snapshot
// has, beside the rows they are made of.  A pack of a kilobyte would take
// a page of its own in a table without rowids.
const char thirdTables[] = R"(
CREATE TABLE day_packs (
  source INTEGER NOT NULL, date TEXT NOT NULL, figures BLOB NOT NULL,
  PRIMARY KEY (source, date),
  FOREIGN KEY (source, date) REFERENCES days ON DELETE CASCADE
);
)";

}  // namespace

void upgradeStoreTables(sqlite3* db, int version) {
  if (version < 1)
    storeExec(db, firstTables().c_str());
  if (version < 2)
    storeExec(db, secondTables);
  if (version < 3) {
    storeExec(db, thirdTables);
    if (version > 0)
      packSourceDays(db);
  }
  // Version 4: a node's days joined, and what its years and callers add up
  // to, so that a night reads only the days it shows.
  if (version < 4) {
    storeExec(db, nodeDayTables().c_str());
    if (version > 0) {
      noteEveryNodeDay(db);
      refreshNodeDays(db);
    }
  }
  // Version 5: each day's lists in the day's own row, the tables that held
  // them a row an element now views of those lists with the same columns.
  // A first import writes a row a day instead of some eighty.
  if (version < 5) {
    storeExec(db, dayListColumnsSql().c_str());
    if (version > 0)
      listSourceDays(db);
    for (const DayListView& list : dayListViews)
      storeExec(db, (std::string("DROP TABLE ") + list.view).c_str());
    storeExec(db, dayListViewsSql().c_str());
    // What reads only the dates of a source's days reads this, not the
    // rows with their lists.
    storeExec(db, "CREATE INDEX dates_of_source ON days (source, date)");
  }
  storeExec(db, ("PRAGMA application_id = " + std::to_string(storeApplicationId) +
                 "; PRAGMA user_version = " + std::to_string(storeVersion))
                    .c_str());
}
