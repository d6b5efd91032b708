// The store of every day's figures as a sysop meets it: the real
// kelbro-report fed a node's log night by night, across rotations of every
// kind and archives imported, shows exactly the days that one report of
// the whole log shows; and a store that is something else, or newer, or
// busy, is refused with its name, and left as it was.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/calendar.h"
#include "loggen/log_generator.h"
#include "support/node_config.h"
#if !defined(_WIN32)
#include "support/as_user.h"
#endif
#include "support/run_binary.h"
#include "support/scoped_environment.h"
#include "support/scratch_dir.h"

namespace {

const char today[] = " --today 2026-12-20";
// Every day the logs below hold, and every caller, in one document.
const char allDays[] = " --json -d --callers 1000 --new-users --begin 2026-01-01";

std::string generated(std::uint64_t seed, int days) {
  LogGeneratorOptions options;
  options.seed = seed;
  options.dayCount = days;
  options.lastDay = calendarDateFromYmd(2026, 12, 19);
  return generateLog(options);
}

// A node whose log is NODE.LOG, and a report configuration that names it
// and the store STORE.DB.
void writeNode(const std::string& more = "") {
  writeFile("N1.CFG", nodeConfigOf(1, 18, "NODE.LOG"));
  writeFile("report.conf", "node N1.CFG\nstore STORE.DB\n" + more);
}

// The days, callers and new users of a report (not the files it read).
std::string shownDays(const Process& run) {
  EXPECT_EQ(run.code, 0) << run.errors;
  if (run.code != 0)
    return "";
  return nlohmann::json::parse(run.output)["series"].dump(1);
}

Process storeRun(const std::string& arguments = "") {
  return runReportBinary("--report-config report.conf" + std::string(today) + " " + arguments);
}

// The same days without their callers: the views most nights show, for
// which the store reads no caller's rows.
const char daysWithoutCallers[] = " --json -d -m -y -H --new-users --begin 2026-01-01";

// What one report of `log`, read whole without a store, shows.
std::string wholeLogReport(const std::string& log, const char* views = allDays) {
  writeFile("WHOLE.LOG", log);
  writeFile("WHOLE.CFG", nodeConfigOf(1, 18, "WHOLE.LOG"));
  return shownDays(runReportBinary("WHOLE.CFG" + std::string(today) + views));
}

// The start of the line of dashes at or after `from`: where a log is
// rotated, between two sessions.
std::size_t dashesAfter(const std::string& log, std::size_t from) {
  std::size_t dashes = log.find(" -----", from);
  if (dashes == std::string::npos)
    return log.size();
  return log.rfind('\n', dashes) + 1;
}

// Writes `bytes` over the file at `path` in place, as copy-and-truncate
// leaves the log: the same file, cut and begun anew.
void rewriteInPlace(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(bytes.size())), 0);
}

// Nights that each add the next piece of `log` from `from` to `to`, cut at
// random offsets: inside a line, inside a block, across midnight.
void growNightly(const std::string& log, std::size_t from, std::size_t to, std::mt19937& random,
                 int nights) {
  std::vector<std::size_t> cuts{from, to};
  for (int i = 1; i < nights; ++i)
    cuts.push_back(from + random() % (to - from + 1));
  std::sort(cuts.begin(), cuts.end());
  std::string bytes = readFile("NODE.LOG");
  for (std::size_t i = 1; i < cuts.size(); ++i) {
    bytes += log.substr(cuts[i - 1], cuts[i] - cuts[i - 1]);
    std::FILE* file = std::fopen("NODE.LOG", "ab");
    std::fwrite(log.data() + cuts[i - 1], 1, cuts[i] - cuts[i - 1], file);
    std::fclose(file);
    Process night = storeRun();
    ASSERT_EQ(night.code, 0) << night.errors;
  }
}

TEST(ReportStore, NightByNightTheStoreShowsWhatTheWholeLogShows) {
  ScratchDir dir;
  std::string log = generated(11, 45);
  std::string expected = wholeLogReport(log);
  writeNode();
  writeFile("NODE.LOG", "");
  std::mt19937 random(5);
  growNightly(log, 0, log.size(), random, 12);
  EXPECT_EQ(shownDays(storeRun(allDays)), expected);
  // A run with nothing new changes nothing.
  EXPECT_EQ(shownDays(storeRun(allDays)), expected);
  EXPECT_EQ(shownDays(storeRun(daysWithoutCallers)), wholeLogReport(log, daysWithoutCallers));
}

// How a sysop turns the log over, from its first part to its second.
enum class Rotation {
  copyAndTruncate,
  renameAndNew,
  trimmedHead,
  renamedAndImported,
  gzippedAndImported
};

struct RotationCase {
  const char* name;
  Rotation rotation;
};

void rotate(Rotation rotation, const std::string& log, std::size_t cut) {
  std::string kept = log.substr(0, cut);
  switch (rotation) {
    case Rotation::copyAndTruncate:
      writeFile("NODE.LOG.1", kept);
      rewriteInPlace("NODE.LOG", "");
      break;
    case Rotation::renameAndNew:
    case Rotation::renamedAndImported:
    case Rotation::gzippedAndImported:
      ASSERT_EQ(std::rename("NODE.LOG", "NODE.LOG.1"), 0);
      writeFile("NODE.LOG", "");
      break;
    case Rotation::trimmedHead: {
      // The oldest third goes; the log keeps the rest, and grows on.
      std::size_t from = dashesAfter(log, cut / 3);
      rewriteInPlace("NODE.LOG", log.substr(from, cut - from));
      break;
    }
  }
}

TEST(ReportStore, RotationsFollowedByMoreNightsKeepEveryDayAndCountNoneTwice) {
  const RotationCase cases[] = {
      {"copy and truncate", Rotation::copyAndTruncate},
      {"rename and a new log", Rotation::renameAndNew},
      {"the head trimmed", Rotation::trimmedHead},
      {"renamed, then imported", Rotation::renamedAndImported},
      {"renamed and gzipped, then imported", Rotation::gzippedAndImported},
  };
  std::string log = generated(23, 50);
  for (const RotationCase& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    std::string expected = wholeLogReport(log);
    writeNode();
    writeFile("NODE.LOG", "");
    std::mt19937 random(7);
    std::size_t cut = dashesAfter(log, log.size() / 2);
    growNightly(log, 0, cut, random, 5);
    rotate(test.rotation, log, cut);
    growNightly(log, cut, log.size(), random, 5);
    if (test.rotation == Rotation::gzippedAndImported) {
      ASSERT_EQ(std::system("gzip NODE.LOG.1"), 0);
    }
    if (test.rotation == Rotation::renamedAndImported ||
        test.rotation == Rotation::gzippedAndImported) {
      const char* archive =
          test.rotation == Rotation::renamedAndImported ? "NODE.LOG.1" : "NODE.LOG.1.gz";
      Process imported = storeRun(std::string("--import ") + archive);
      ASSERT_EQ(imported.code, 0) << imported.errors;
    }
    EXPECT_EQ(shownDays(storeRun(allDays)), expected);
  }
}

TEST(ReportStore, AnArchiveImportedTwiceChangesNothing) {
  ScratchDir dir;
  std::string log = generated(31, 40);
  std::string expected = wholeLogReport(log);
  std::size_t cut = dashesAfter(log, log.size() / 3);
  writeNode();
  writeFile("OLD.LOG", log.substr(0, cut));
  writeFile("NODE.LOG", log.substr(cut));
  ASSERT_EQ(storeRun().code, 0);
  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time);
    Process imported = storeRun("--import OLD.LOG");
    ASSERT_EQ(imported.code, 0) << imported.errors;
    EXPECT_EQ(imported.errors.find("imported before") != std::string::npos, time == 1)
        << imported.errors;
    EXPECT_EQ(shownDays(storeRun(allDays)), expected);
  }
}

TEST(ReportStore, RebuildReadsTheLogAnewAndAnOtherExclusionReadsTheLog) {
  ScratchDir dir;
  std::string log = generated(41, 20);
  writeNode();
  writeFile("NODE.LOG", log);
  std::string whole = shownDays(storeRun(allDays));
  // A caller left out on the command line: the stored days leave out no
  // one, so this run reads the log, and says why.
  Process other = storeRun(std::string(allDays) + " --exclude Sysop");
  ASSERT_EQ(other.code, 0) << other.errors;
  EXPECT_NE(other.errors.find("STORE.DB: node 1's stored days leave out other callers"),
            std::string::npos)
      << other.errors;
  // A rebuild takes the days of what the log holds now.
  writeFile("NODE.LOG", log.substr(0, dashesAfter(log, log.size() / 2)));
  std::string rebuilt = shownDays(storeRun(std::string(allDays) + " --rebuild"));
  EXPECT_EQ(rebuilt, wholeLogReport(readFile("NODE.LOG")));
  EXPECT_NE(rebuilt, whole);
}

// Runs SQL on the file at `path` as another program would.
void runSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

long long sqlInteger(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  long long value = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW)
    value = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

// Every row of what `select` gives, each value with its type.
std::string sqlRows(const std::string& path, const std::string& select) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, select.c_str(), -1, &statement, nullptr), SQLITE_OK) << select;
  std::string rows;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      auto bytes = static_cast<const char*>(sqlite3_column_blob(statement, i));
      rows += std::to_string(sqlite3_column_type(statement, i)) + ":" +
              std::string(bytes == nullptr ? "" : bytes,
                          bytes == nullptr ? 0 : sqlite3_column_bytes(statement, i)) +
              "|";
    }
    rows += "\n";
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

TEST(ReportStore, AStoreThatIsSomethingElseOrNewerIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* name;
    void (*make)();
    const char* reason;
  };
  const Case cases[] = {
      {"a text file", [] { writeFile("STORE.DB", "my notes\n"); }, "is not a KELBRO store"},
      {"another program's database",
       [] { runSql("STORE.DB", "CREATE TABLE mine (x); INSERT INTO mine VALUES (1)"); },
       "is not a KELBRO store"},
      {"a newer store",
       [] {
         runSql("STORE.DB",
                "PRAGMA application_id = 1263288914; PRAGMA user_version = 99; "
                "CREATE TABLE later (x)");
       },
       "is a store of version 99, newer than this kelbro-report reads"},
      {"a directory", [] { mkdir("STORE.DB", 0755); }, "STORE.DB: cannot be opened"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    writeNode();
    writeFile("NODE.LOG", generated(3, 3));
    test.make();
    bool isFile = !fileExists("STORE.DB/.");
    std::string before = isFile ? readFile("STORE.DB") : "";
    Process run = storeRun();
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.errors.find("kelbro-report: STORE.DB"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(test.reason), std::string::npos) << run.errors;
    if (isFile) {
      EXPECT_EQ(readFile("STORE.DB"), before);
    }
    EXPECT_FALSE(fileExists("STORE.DB-wal"));
  }
}

TEST(ReportStore, TheStoreIsNeverAnInputNorReachedThroughALink) {
  ScratchDir dir;
  std::string log = generated(4, 3);
  writeFile("N1.CFG", nodeConfigOf(1, 18, "NODE.LOG"));
  writeFile("NODE.LOG", log);
  writeFile("report.conf", "node N1.CFG\nstore NODE.LOG\n");
  Process overLog = runReportBinary("--report-config report.conf" + std::string(today));
  EXPECT_EQ(overLog.code, 1);
  EXPECT_NE(overLog.errors.find("NODE.LOG: it is the same file as the log"), std::string::npos)
      << overLog.errors;
  EXPECT_EQ(readFile("NODE.LOG"), log);
  // Its -wal file a link: SQLite would write wherever it leads.
  writeNode();
  ASSERT_EQ(symlink("ELSEWHERE", "STORE.DB-wal"), 0);
  Process linked = storeRun();
  EXPECT_EQ(linked.code, 1);
  EXPECT_NE(linked.errors.find("STORE.DB: its -wal file is no regular file"), std::string::npos)
      << linked.errors;
  EXPECT_FALSE(fileExists("ELSEWHERE"));
}

// Two configurations of one node number would feed two logs into one
// node's stored days, each then shown as the other's.
TEST(ReportStore, TwoConfigurationsOfOneNodeNumberAreRefused) {
  ScratchDir dir;
  writeFile("N1.CFG", nodeConfigOf(1, 18, "NODE.LOG"));
  writeFile("OTHER.CFG", nodeConfigOf(1, 18, "OTHER.LOG"));
  writeFile("NODE.LOG", generated(5, 3));
  writeFile("OTHER.LOG", generated(6, 2));
  writeFile("report.conf", "node N1.CFG\nnode OTHER.CFG\nstore STORE.DB\n");
  Process run = storeRun();
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.errors.find("kelbro-report: OTHER.CFG: node 1 is N1.CFG's too"), std::string::npos)
      << run.errors;
  EXPECT_FALSE(fileExists("STORE.DB"));
  // Without a store each configuration shows its own log, as before.
  Process logs = runReportBinary("N1.CFG OTHER.CFG" + std::string(today));
  EXPECT_EQ(logs.code, 0) << logs.errors;
}

// The tables of a day's lists before they were views of the days' own
// lists, as a store of version 4 or older has them, filled from the views.
std::string listTables() {
  struct Table {
    const char* name;
    const char* columns;
  };
  const Table tables[] = {
      {"day_speeds",
       "speed INTEGER NOT NULL, calls INTEGER NOT NULL, PRIMARY KEY (source, date, "
       "speed)"},
      {"day_hours",
       "hour INTEGER NOT NULL, calls INTEGER NOT NULL, minutes INTEGER NOT NULL, "
       "PRIMARY KEY (source, date, hour)"},
      {"day_callers",
       "caller TEXT NOT NULL, calls INTEGER NOT NULL, minutes INTEGER NOT NULL, downloads INTEGER "
       "NOT NULL, uploads INTEGER NOT NULL, messages INTEGER NOT NULL, doors INTEGER NOT NULL, "
       "pages INTEGER NOT NULL, PRIMARY KEY (source, date, caller)"},
      {"day_new_users",
       "position INTEGER NOT NULL, name TEXT NOT NULL, PRIMARY KEY (source, date, "
       "position)"},
      {"day_left_out",
       "value TEXT NOT NULL, amount INTEGER NOT NULL, PRIMARY KEY (source, date, "
       "value)"},
      {"day_left_out_callers", "caller TEXT NOT NULL, PRIMARY KEY (source, date, caller)"},
  };
  std::string sql = "DROP INDEX dates_of_source; ";
  for (const Table& table : tables) {
    std::string name = table.name;
    sql += "CREATE TEMP TABLE old_" + name + " AS SELECT * FROM " + name + "; DROP VIEW " + name +
           "; CREATE TABLE " + name + " (source INTEGER NOT NULL, date TEXT NOT NULL, " +
           table.columns +
           ", FOREIGN KEY (source, date) REFERENCES days ON DELETE CASCADE) WITHOUT ROWID; "
           "INSERT INTO " +
           name + " SELECT * FROM old_" + name + "; ";
  }
  for (const char* column :
       {"speeds", "hours", "callers", "new_users", "left_out", "left_out_callers"})
    sql += std::string("ALTER TABLE days DROP COLUMN ") + column + "; ";
  return sql;
}

// Each day's lists, as a sysop's query reads them.
std::string listRows(const std::string& path) {
  std::string rows;
  for (const char* view : {"day_speeds", "day_hours", "day_callers", "day_new_users",
                           "day_left_out", "day_left_out_callers"})
    rows += std::string(view) + "\n" + sqlRows(path, std::string("SELECT * FROM ") + view);
  return rows;
}

TEST(ReportStore, AnOlderStoreIsUpgradedWithItsDaysKept) {
  struct Case {
    int version;
    const char* sql;  // what makes today's store one of that version
  };
  // Each version before the fourth had no node days.
  const std::string noNodeDays =
      "DROP TABLE node_days; DROP TABLE node_years; DROP TABLE node_callers; "
      "ALTER TABLE nodes DROP COLUMN joined_sources; ";
  const Case cases[] = {
      // The first version: no archives, no packs.
      {1,
       "DROP INDEX archives_of_node; ALTER TABLE sources DROP COLUMN whole_sum; "
       "DROP TABLE day_packs"},
      // The second: the days as rows only.
      {2, "DROP TABLE day_packs"},
      // The third: each source's days packed, but no node's.
      {3, ""},
      // The fourth: each node's days too, and the lists as rows.
      {4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ScratchDir dir;
    std::string log = generated(5, 12);
    // A caller left out, so that every list has rows.
    writeNode();
    writeFile("NODE.LOG", log);
    ASSERT_EQ(storeRun().code, 0);
    std::string caller = sqlRows("STORE.DB", "SELECT caller FROM day_callers LIMIT 1");
    for (const char* suffix : {"", "-wal", "-shm"})
      std::remove((std::string("STORE.DB") + suffix).c_str());
    writeNode("exclude " + caller.substr(2, caller.size() - 4) + "\n");
    std::string shown = shownDays(storeRun(allDays));
    std::string nightShown = storeRun().output;
    std::string lists = listRows("STORE.DB");
    std::string days = sqlRows("STORE.DB", "SELECT * FROM days");
    // Written from the days in memory; an upgrade to version 4 sums them
    // from the packs.
    std::string nodeRows;
    for (const char* select : {"SELECT * FROM node_days ORDER BY node, date",
                               "SELECT * FROM node_years ORDER BY node, year",
                               "SELECT * FROM node_callers ORDER BY node, caller"})
      nodeRows += sqlRows("STORE.DB", select);
    for (const char* list : {"day_speeds", "day_hours", "day_callers", "day_new_users",
                             "day_left_out", "day_left_out_callers"})
      EXPECT_GT(sqlInteger("STORE.DB", std::string("SELECT count(*) FROM ") + list), 0) << list;
    runSql("STORE.DB", listTables() + (c.sql != nullptr ? noNodeDays + c.sql : "") +
                           "; PRAGMA user_version = " + std::to_string(c.version));
    ASSERT_EQ(sqlInteger("STORE.DB", "PRAGMA user_version"), c.version);
    ASSERT_EQ(sqlInteger("STORE.DB", "SELECT count(*) FROM sqlite_schema WHERE type = 'view'"), 0);
    EXPECT_EQ(shownDays(storeRun(allDays)), shown);
    EXPECT_EQ(storeRun().output, nightShown);
    EXPECT_EQ(sqlInteger("STORE.DB", "PRAGMA user_version"), 5);
    EXPECT_EQ(sqlInteger("STORE.DB", "SELECT count(*) FROM node_days"), 12);
    EXPECT_EQ(sqlInteger("STORE.DB", "SELECT count(*) FROM node_years"), 1);
    EXPECT_EQ(sqlInteger("STORE.DB", "SELECT count(whole_sum) FROM sources"), 0);
    EXPECT_EQ(sqlInteger("STORE.DB", "SELECT count(*) FROM days"), 12);
    EXPECT_EQ(sqlInteger("STORE.DB", "SELECT count(*) FROM day_packs"), 12);
    // The lists moved into the days' rows, and read as they did.
    EXPECT_EQ(sqlInteger("STORE.DB", "SELECT count(*) FROM sqlite_schema WHERE type = 'view'"), 6);
    EXPECT_EQ(listRows("STORE.DB"), lists);
    EXPECT_EQ(sqlRows("STORE.DB", "SELECT * FROM days"), days);
    std::string nodeRowsNow;
    for (const char* select : {"SELECT * FROM node_days ORDER BY node, date",
                               "SELECT * FROM node_years ORDER BY node, year",
                               "SELECT * FROM node_callers ORDER BY node, caller"})
      nodeRowsNow += sqlRows("STORE.DB", select);
    EXPECT_EQ(nodeRowsNow, nodeRows);
  }
}

// What the store holds, as another program reads it: every source and
// every day's row.
std::string storeContents(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string contents;
  auto add = [](void* out, int columns, char** values, char**) {
    for (int i = 0; i < columns; ++i)
      *static_cast<std::string*>(out) += std::string(values[i] ? values[i] : "-") + "|";
    *static_cast<std::string*>(out) += "\n";
    return 0;
  };
  sqlite3_exec(db,
               "SELECT * FROM sources ORDER BY source; SELECT * FROM days ORDER BY source, date; "
               "SELECT count(*), total(minutes) FROM day_callers",
               add, &contents, nullptr);
  sqlite3_close(db);
  return contents;
}

void copyFile(const std::string& from, const std::string& to) {
  if (fileExists(from))
    writeFile(to, readFile(from));
  else
    std::remove(to.c_str());
}

Process killRun(long at) {
  ScopedEnvironment kill("KELBRO_STORE_KILL_AT", std::to_string(at).c_str());
  return runBuiltProgram(KELBRO_REPORT_KILL_BINARY,
                         "--report-config report.conf" + std::string(today));
}

// A run stopped dead at each call it makes to the store's files, one run
// for each: the store is the one before the run or, once the run's one
// transaction is on disk, the one after; never anything between.  And the
// next run does the work again, to the days one report of the whole log
// shows.
TEST(ReportStore, AKillAtAnyCallLeavesTheStoreBeforeOrAfterTheRun) {
  struct Case {
    const char* name;
    double firstNight;  // the part of the log that the store held before
  };
  const Case cases[] = {{"the store made", 0}, {"a night added", 0.6}};
  std::string log = generated(13, 3);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    std::string expected = wholeLogReport(log);
    writeNode();
    std::size_t cut = dashesAfter(log, static_cast<std::size_t>(log.size() * test.firstNight));
    writeFile("NODE.LOG", log.substr(0, cut));
    if (cut > 0) {
      ASSERT_EQ(storeRun().code, 0);
    }
    writeFile("NODE.LOG", log);
    for (const char* suffix : {"", "-wal", "-shm"})
      copyFile(std::string("STORE.DB") + suffix, std::string("BEFORE.DB") + suffix);
    std::string before = fileExists("STORE.DB") ? storeContents("STORE.DB") : "";
    Process counted = killRun(0);
    ASSERT_EQ(counted.code, 0) << counted.errors;
    long calls = 0;
    ASSERT_EQ(std::sscanf(counted.errors.c_str(), "store calls: %ld", &calls), 1) << counted.errors;
    std::string after = storeContents("STORE.DB");
    for (long at = 1; at <= calls; ++at) {
      SCOPED_TRACE("killed at call " + std::to_string(at) + " of " + std::to_string(calls));
      for (const char* suffix : {"", "-wal", "-shm"})
        copyFile(std::string("BEFORE.DB") + suffix, std::string("STORE.DB") + suffix);
      ASSERT_EQ(killRun(at).code, 137);
      if (fileExists("STORE.DB")) {
        std::string now = storeContents("STORE.DB");
        EXPECT_TRUE(now == before || now == after || (before.empty() && now.find("|") == now.npos))
            << now;
      }
      ASSERT_EQ(shownDays(storeRun(allDays)), expected);
      if (HasFailure())
        break;
    }
  }
}

// Runs each `sqlite3` query of the README's store section on `store`,
// with the sqlite3 program where it is installed, else with Python's
// sqlite3 module: each must give rows.
TEST(ReportStore, TheReadmesQueriesRun) {
  ScratchDir dir;
  writeNode();
  writeFile("NODE.LOG", generated(17, 8));
  ASSERT_EQ(storeRun().code, 0);
  std::string readme = readFile(std::string(KELBRO_SOURCE_DIR) + "/README.md");
  const std::string command = "$ sqlite3 /var/lib/kelbro/report.db \"";
  std::vector<std::string> queries;
  for (std::size_t at = readme.find(command); at != std::string::npos;
       at = readme.find(command, at + 1)) {
    std::size_t from = at + command.size();
    queries.push_back(readme.substr(from, readme.find("\"\n", from) - from));
  }
  ASSERT_GE(queries.size(), 3u);
  bool program = std::system("sqlite3 -version >/dev/null 2>&1") == 0;
  bool python = std::system("python3 -c 'import sqlite3' >/dev/null 2>&1") == 0;
  if (!program && !python)
    GTEST_SKIP() << "neither the sqlite3 program nor Python's sqlite3 module is installed";
  for (const std::string& query : queries) {
    SCOPED_TRACE(query);
    writeFile("query.sql", query);
    std::string run = program ? "sqlite3 STORE.DB < query.sql > rows.txt"
                              : "python3 -c 'import sqlite3; db = sqlite3.connect(\"STORE.DB\"); "
                                "[print(*row, sep=\"|\") for row in "
                                "db.execute(open(\"query.sql\").read())]' > rows.txt";
    ASSERT_EQ(std::system(run.c_str()), 0);
    std::string rows = readFile("rows.txt");
    EXPECT_NE(rows.find('|'), std::string::npos) << rows;
  }
}

// Holds the store's write lock, as a run does, until it goes away.
struct StoreHeld {
  sqlite3* db = nullptr;
  explicit StoreHeld(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~StoreHeld() {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

TEST(ReportStore, ARunWaitsForAnotherAndGivesUpAfterItsTime) {
  ScratchDir dir;
  std::string log = generated(19, 6);
  writeNode();
  writeFile("NODE.LOG", log);
  ASSERT_EQ(storeRun().code, 0);
  {
    StoreHeld held("STORE.DB");
    Process waited = storeRun("--store-wait 1");
    EXPECT_EQ(waited.code, 1);
    EXPECT_NE(waited.errors.find("kelbro-report: STORE.DB: another run has held it for 1 "
                                 "seconds; try again when it is done"),
              std::string::npos)
        << waited.errors;
  }
  EXPECT_EQ(shownDays(storeRun(allDays)), wholeLogReport(log));
}

#if !defined(_WIN32)
// A look at the store with sqlite3 that only reads, as the service's
// user may take one: SQLite leaves an empty -wal file behind.
void lookWithSqlite(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "SELECT count(*) FROM node_days", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// A sysop's look at the figures through the service's store, which only
// the service's user may write: the days it holds and what the logs
// gained since, and the store left as it was; also after a look with
// sqlite3 that left its empty -wal file.
TEST(ReportStore, AUserWhoMayNotWriteTheStoreSeesItsDaysAndChangesNothing) {
  if (!runningAsRoot())
    GTEST_SKIP() << "needs root, to run the report as another user";
  for (bool lookedAt : {false, true}) {
    SCOPED_TRACE(lookedAt ? "after a look with sqlite3" : "as the run left it");
    ScratchDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    std::string log = generated(37, 16);
    std::string expected = wholeLogReport(log);
    writeNode();
    writeFile("NODE.LOG", log.substr(0, dashesAfter(log, log.size() / 2)));
    ASSERT_EQ(storeRun().code, 0);
    if (lookedAt) {
      lookWithSqlite("STORE.DB");
      ASSERT_TRUE(fileExists("STORE.DB-wal"));
    }
    writeFile("NODE.LOG", log);
    std::string before = readFile("STORE.DB");
    int seen = asUser(nobodyUser, nobodyGroup, [&] {
      Process run = storeRun(allDays);
      if (run.errors.find("STORE.DB: this user may not write it") == std::string::npos)
        return 2;
      return shownDays(run) == expected ? 0 : 1;
    });
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(readFile("STORE.DB"), before);
    EXPECT_EQ(fileExists("STORE.DB-wal"), lookedAt);
  }
}

// The processes `user` has now, its threads counted.
int tasksOf(uid_t user) {
  int tasks = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    // Each process once: not again as /proc/self or /proc/thread-self.
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::string status = readFile(entry.path().string() + "/status");
    std::size_t uid = status.find("\nUid:\t");
    std::size_t threads = status.find("\nThreads:\t");
    if (uid != std::string::npos && threads != std::string::npos &&
        std::stoul(status.substr(uid + 6)) == user)
      tasks += std::stoi(status.substr(threads + 10));
  }
  return tasks;
}

// Runs kelbro-report with `arguments` in a child that may start no thread
// of its own, its standard output into `outputFile`; its exit code.
int runWithoutThreads(std::vector<const char*> arguments, const char* outputFile) {
  arguments.insert(arguments.begin(), "kelbro-report");
  arguments.push_back(nullptr);
  // The child itself is the last task the user may have.
  rlim_t most = static_cast<rlim_t>(tasksOf(getuid())) + 1;
  pid_t child = fork();
  if (child == 0) {
    rlimit limit{most, most};
    if (setrlimit(RLIMIT_NPROC, &limit) != 0 || std::freopen(outputFile, "w", stdout) == nullptr)
      _exit(126);
    execProgram(KELBRO_REPORT_BINARY, const_cast<char* const*>(arguments.data()));
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

// Where the system starts no thread for the run's user (its processes are
// limited), a night stores and shows its days all the same, and closes
// the store before it ends.
TEST(ReportStore, ANightThatMayStartNoThreadStoresItsDaysAllTheSame) {
  if (!runningAsRoot())
    GTEST_SKIP() << "needs root, to run the report as a user whose processes are limited";
    // An emulator and a sanitizer start threads of their own first.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer starts threads of its own";
#endif
  if (sizeof(KELBRO_EMULATOR) > 1)
    GTEST_SKIP() << "the emulator starts threads of its own";
  ScratchDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  std::string log = generated(43, 12);
  std::string expected = wholeLogReport(log);
  writeNode("bulletins bulletins\n");
  writeFile("NODE.LOG", log.substr(0, dashesAfter(log, log.size() / 2)));
  ASSERT_EQ(chmod("NODE.LOG", 0666), 0);
  // A user of this test alone, so that no other test's processes count
  // against its limit.
  constexpr uid_t limitedUser = 65532;
  int seen = asUser(limitedUser, nobodyGroup, [&] {
    if (runWithoutThreads({"--report-config", "report.conf", "--today", "2026-12-20"},
                          "FIRST.OUT") != 0)
      return 2;
    std::FILE* more = std::fopen("NODE.LOG", "ab");
    std::string rest = log.substr(dashesAfter(log, log.size() / 2));
    if (more == nullptr || std::fwrite(rest.data(), 1, rest.size(), more) != rest.size() ||
        std::fclose(more) != 0)
      return 3;
    if (runWithoutThreads(
            {"--report-config", "report.conf", "--today", "2026-12-20", "--publish", "--json", "-d",
             "--callers", "1000", "--new-users", "--begin", "2026-01-01"},
            "NIGHT.OUT") != 0)
      return 4;
    return 0;
  });
  ASSERT_EQ(seen, 0);
  EXPECT_EQ(nlohmann::json::parse(readFile("NIGHT.OUT"))["series"].dump(1), expected);
  EXPECT_FALSE(readFile("bulletins/TOPBBS.ANS").empty());
  EXPECT_FALSE(fileExists("STORE.DB-wal"));
}

TEST(ReportStore, TwoRunsAtOnceTakeTurns) {
  ScratchDir dir;
  std::string log = generated(29, 12);
  std::string expected = wholeLogReport(log);
  writeNode();
  std::size_t cut = dashesAfter(log, log.size() / 2);
  writeFile("NODE.LOG", log.substr(0, cut));
  // The first pair makes the store at once; the second adds the rest.
  for (int pair = 0; pair < 2; ++pair) {
    SCOPED_TRACE(pair);
    if (pair == 1)
      writeFile("NODE.LOG", log);
    std::vector<pid_t> runs;
    for (int run = 0; run < 2; ++run) {
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const char* arguments[] = {"kelbro-report", "--report-config", "report.conf",
                                   "--today",       "2026-12-20",      nullptr};
        std::freopen("/dev/null", "w", stdout);
        execProgram(KELBRO_REPORT_BINARY, const_cast<char* const*>(arguments));
        _exit(127);
      }
      runs.push_back(child);
    }
    for (pid_t child : runs) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
  }
  EXPECT_EQ(shownDays(storeRun(allDays)), expected);
}
#endif

}  // namespace
