#include "store/store_feed.h"

#include <cerrno>

#include "core/calendar.h"
#include "figures/resume_scan.h"
#include "platform/file_error.h"
#include "store/store_db.h"
#include "store/store_rows.h"
#include "store/store_sums.h"

namespace {

// A source as the sources table holds it.
struct SourceRow {
  std::int64_t source = 0;
  FileIdentity identity{};
  unsigned long long sizeRead = 0;
  unsigned long long resumeAt = 0;
  std::int64_t headSum = 0;
  std::int64_t tailSum = 0;
  DayStates snapshot;  // the days the bytes from resumeAt touch, as they were before it
};

bool findLiveLog(sqlite3* db, int node, SourceRow& row) {
  StoreStatement select(db,
                        "SELECT source, device, inode, size_read, resume_at, head_sum, tail_sum, "
                        "snapshot FROM sources WHERE node = ? AND kind = 'log' AND live = 1");
  select.bind(1, node);
  if (!select.step())
    return false;
  row.source = select.integer(0);
  row.identity = FileIdentity{static_cast<unsigned long long>(select.integer(1)),
                              static_cast<unsigned long long>(select.integer(2))};
  row.sizeRead = static_cast<unsigned long long>(select.integer(3));
  row.resumeAt = static_cast<unsigned long long>(select.integer(4));
  row.headSum = select.integer(5);
  row.tailSum = select.integer(6);
  // A snapshot that does not decode (a store written by hand) is no place
  // to resume from: the log is then read from its start.
  if (!decodeDayStates(select.blob(7), row.snapshot)) {
    row.resumeAt = 0;
    row.snapshot = DayStates{};
  }
  select.run();
  return true;
}

// Whether the log is still the one the row tells of, grown or not.
bool sameLog(const FeedInput& log, const SourceRow& row) {
  if (!sameFile(log.identity, row.identity) || log.size < row.sizeRead)
    return false;
  std::int64_t head = 0, tail = 0;
  return sumOfHead(log.fd, row.sizeRead, head) && head == row.headSum &&
         sumBefore(log.fd, row.resumeAt, tail) && tail == row.tailSum;
}

std::int64_t newSource(sqlite3* db, int node, const char* kind, const std::string& path) {
  StoreStatement(db, "INSERT INTO sources (node, kind, path) VALUES (?, ?, ?)")
      .bind(1, node)
      .bind(2, kind)
      .bind(3, path)
      .run();
  return storeInteger(db, "SELECT last_insert_rowid()");
}

// What the source read, for the next run to go on from and to tell
// whether the file is still the same.
void noteRead(sqlite3* db, std::int64_t source, const FeedInput& input, const ResumedScan& scan) {
  std::int64_t head = 0, tail = 0;
  if (!sumOfHead(input.fd, scan.end, head) || !sumBefore(input.fd, scan.resumeAt, tail))
    throw StoreFailure(input.path + ": cannot be read again: " + fileErrorText(errno));
  StoreStatement(db,
                 "UPDATE sources SET path = ?, device = ?, inode = ?, size_read = ?, resume_at = "
                 "?, head_sum = ?, tail_sum = ?, snapshot = ? WHERE source = ?")
      .bind(1, input.path)
      .bind(2, static_cast<std::int64_t>(input.identity.device))
      .bind(3, static_cast<std::int64_t>(input.identity.inode))
      .bind(4, static_cast<std::int64_t>(scan.end))
      .bind(5, static_cast<std::int64_t>(scan.resumeAt))
      .bind(6, head)
      .bind(7, tail)
      .bindBlob(8, encodeDayStates(scan.atResume))
      .bind(9, source)
      .run();
}

// The days of other sources against those of a new `source` (from `first`
// to `last`), by the rules above: rows of the others removed, and the days
// of `days` that are the others' left out of them.  A first day left out is
// recorded, so that the source never takes it later.
void settleOverlaps(sqlite3* db, int node, std::int64_t source, DayStates& days) {
  if (days.days.empty())
    return;
  int first = days.days.front().figures.day;
  int last = days.days.back().figures.day;
  StoreStatement others(db,
                        "SELECT source, min(date), max(date) FROM days WHERE source IN (SELECT "
                        "source FROM sources WHERE node = ? AND source != ?) GROUP BY source");
  others.bind(1, node).bind(2, source);
  bool keepFirst = true, keepLast = true;
  struct Cut {
    std::int64_t source;
    int first, last;
  };
  std::vector<Cut> cuts;
  while (others.step()) {
    int otherFirst = storeDayNumber(others.text(1));
    int otherLast = storeDayNumber(others.text(2));
    if (otherLast < first || otherFirst > last)
      continue;
    // The day of a rotation, each holding a part of it.
    if (otherLast == first || otherFirst == last)
      continue;
    bool yieldFirst = otherFirst < first;
    bool yieldLast = otherLast > last;
    keepFirst = keepFirst && !yieldFirst;
    keepLast = keepLast && !yieldLast;
    cuts.push_back({others.integer(0), first + (yieldFirst ? 1 : 0), last - (yieldLast ? 1 : 0)});
  }
  for (const Cut& cut : cuts)
    if (cut.first <= cut.last)
      deleteSourceDays(db, cut.source, cut.first, cut.last);
  if (!keepLast && !days.days.empty())
    days.days.pop_back();
  if (!keepFirst && !days.days.empty()) {
    days.days.erase(days.days.begin());
    StoreStatement(db, "UPDATE sources SET from_date = ? WHERE source = ?")
        .bind(1, storeDate(first + 1))
        .bind(2, source)
        .run();
  }
}

// Leaves out the days before the source's first day of its own.
void keepOwnDays(sqlite3* db, std::int64_t source, DayStates& days) {
  StoreStatement select(db,
                        "SELECT from_date FROM sources WHERE source = ? AND from_date NOT NULL");
  select.bind(1, source);
  if (!select.step())
    return;
  int from = storeDayNumber(select.text(0));
  select.run();
  std::erase_if(days.days, [&](const DayState& day) { return day.figures.day < from; });
}

// Scans `input` from `begin` on, onto what the source held of each day
// before it: the snapshot's state for the days it has, else the source's
// row.
ScanStatus scanFrom(sqlite3* db, std::int64_t source, const FeedInput& input,
                    unsigned long long begin, const DayStates& snapshot,
                    const FigureOptions& options, const ScanProgress* progress, ResumedScan& scan) {
  FigureOptions all = options;
  all.keepCallers = true;
  all.callersInOrder = false;
  DayBefore before = [&](int day, DayState& state, std::vector<std::string>& names) {
    for (const DayState& kept : snapshot.days) {
      if (kept.figures.day != day)
        continue;
      state = kept;
      names = snapshot.callers;
      return kept.hasBlock;
    }
    if (begin == 0)
      return false;
    DayStates row = readSourceDays(db, source, day, day);
    if (row.days.empty())
      return false;
    state = std::move(row.days.front());
    names = std::move(row.callers);
    return true;
  };
  return resumeDayFigures(input.fd, begin, all, progress, before, scan);
}

// Reads the input from `begin` on into `source`, a new one by the rules
// of overlaps.
ScanStatus readIntoSource(sqlite3* db, int node, std::int64_t source, bool isNew,
                          const FeedInput& input, unsigned long long begin,
                          const DayStates& snapshot, const FigureOptions& options,
                          const ScanProgress* progress) {
  ResumedScan scan;
  ScanStatus status = scanFrom(db, source, input, begin, snapshot, options, progress, scan);
  if (status != ScanStatus::ok)
    return status;
  if (isNew)
    settleOverlaps(db, node, source, scan.days);
  keepOwnDays(db, source, scan.days);
  writeSourceDays(db, source, std::move(scan.days));
  noteRead(db, source, input, scan);
  return ScanStatus::ok;
}

// The log source of the node whose start the archive begins with: the
// archive is that log, rotated and kept.
bool findLogOfArchive(sqlite3* db, const FeedInput& archive, std::int64_t& source) {
  StoreStatement logs(db,
                      "SELECT source, size_read, head_sum FROM sources WHERE node = ? AND "
                      "kind = 'log' AND size_read > 0");
  logs.bind(1, archive.node);
  while (logs.step()) {
    auto sizeRead = static_cast<unsigned long long>(logs.integer(1));
    std::int64_t head = 0;
    if (archive.size >= sizeRead && sumOfHead(archive.fd, sizeRead, head) &&
        head == logs.integer(2)) {
      source = logs.integer(0);
      logs.run();
      return true;
    }
  }
  return false;
}

}  // namespace

ScanStatus feedNodeLog(sqlite3* db, const FeedInput& log, const FigureOptions& options,
                       const ScanProgress* progress) {
  SourceRow row;
  bool known = findLiveLog(db, log.node, row);
  bool same = known && sameLog(log, row);
  if (same && log.size == row.sizeRead)
    return ScanStatus::ok;
  std::int64_t source = row.source;
  if (!same) {
    if (known)
      StoreStatement(db, "UPDATE sources SET live = 0 WHERE source = ?").bind(1, source).run();
    source = newSource(db, log.node, "log", log.path);
  }
  if (!same)
    return readIntoSource(db, log.node, source, true, log, 0, DayStates{}, options, progress);
  return readIntoSource(db, log.node, source, false, log, row.resumeAt, row.snapshot, options,
                        progress);
}

ScanStatus importArchive(sqlite3* db, const FeedInput& archive, const FigureOptions& options,
                         bool& known) {
  std::int64_t whole = 0;
  if (!sumOfWhole(archive.fd, whole))
    return ScanStatus::readError;
  StoreStatement same(db, "SELECT source FROM sources WHERE node = ? AND whole_sum = ?");
  same.bind(1, archive.node).bind(2, whole);
  known = same.step();
  if (known) {
    same.run();
    return ScanStatus::ok;
  }
  std::int64_t source = 0;
  bool isNew = !findLogOfArchive(db, archive, source);
  if (isNew)
    source = newSource(db, archive.node, "archive", archive.path);
  else
    deleteSourceDays(db, source, 0, calendarDayCount - 1);
  StoreStatement(db,
                 "UPDATE sources SET kind = 'archive', live = 0, whole_sum = ? WHERE source = ?")
      .bind(1, whole)
      .bind(2, source)
      .run();
  return readIntoSource(db, archive.node, source, isNew, archive, 0, DayStates{}, options, nullptr);
}

void dropNodeDays(sqlite3* db, int node) {
  StoreStatement sources(db, "SELECT source FROM sources WHERE node = ?");
  sources.bind(1, node);
  std::vector<std::int64_t> all;
  while (sources.step())
    all.push_back(sources.integer(0));
  for (std::int64_t source : all)
    deleteSourceDays(db, source, 0, calendarDayCount - 1);
  StoreStatement(db, "DELETE FROM sources WHERE node = ?").bind(1, node).run();
}

bool storedExclusion(sqlite3* db, int node, std::string& excluded) {
  StoreStatement select(db, "SELECT excluded FROM nodes WHERE node = ?");
  select.bind(1, node);
  if (!select.step())
    return false;
  excluded = select.text(0);
  select.run();
  return true;
}

void noteNode(sqlite3* db, int node, const std::string& excluded) {
  StoreStatement(db,
                 "INSERT INTO nodes (node, excluded) VALUES (?1, ?2) ON CONFLICT (node) DO UPDATE "
                 "SET excluded = ?2")
      .bind(1, node)
      .bind(2, excluded)
      .run();
}
