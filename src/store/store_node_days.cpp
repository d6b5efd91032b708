#include "store/store_node_days.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/calendar.h"
#include "figures/day_state.h"
#include "figures/day_values.h"
#include "store/store_day.h"
#include "store/store_db.h"
#include "store/store_names.h"
#include "store/store_rows.h"

namespace {

const char nodeDayTablesText[] = R"(
CREATE TABLE node_days (
  node INTEGER NOT NULL, date TEXT NOT NULL,
  minutes INTEGER NOT NULL, calls INTEGER NOT NULL, logins INTEGER NOT NULL,
  downloads INTEGER NOT NULL, uploads INTEGER NOT NULL, messages INTEGER NOT NULL,
  new_users INTEGER NOT NULL,
  source INTEGER, figures BLOB,
  PRIMARY KEY (node, date)
);
CREATE TABLE node_years (
  node INTEGER NOT NULL, year INTEGER NOT NULL, first_date TEXT NOT NULL,
  last_date TEXT NOT NULL, minutes INTEGER NOT NULL, calls INTEGER NOT NULL,
  sums BLOB NOT NULL, longest_caller TEXT, left_out TEXT NOT NULL,
  PRIMARY KEY (node, year)
) WITHOUT ROWID;
CREATE TABLE node_callers (
  node INTEGER NOT NULL, caller TEXT NOT NULL, days INTEGER NOT NULL,
  calls INTEGER NOT NULL, minutes INTEGER NOT NULL, downloads INTEGER NOT NULL,
  uploads INTEGER NOT NULL, messages INTEGER NOT NULL, doors INTEGER NOT NULL,
  pages INTEGER NOT NULL,
  PRIMARY KEY (node, caller)
) WITHOUT ROWID;
CREATE INDEX node_callers_by_minutes ON node_callers (node, minutes DESC, caller);
ALTER TABLE nodes ADD COLUMN joined_sources TEXT;
)";

// The figures days are ranked by, as node_days' columns hold them.
struct RankedColumn {
  const char* name;
  std::int16_t DayStatistics::*counter;  // null: the calls
};

constexpr RankedColumn rankedColumns[] = {
    {"minutes", &DayStatistics::onlineMinutes}, {"calls", nullptr},
    {"logins", &DayStatistics::logins},         {"downloads", &DayStatistics::downloads},
    {"uploads", &DayStatistics::uploads},       {"messages", &DayStatistics::messagesEntered},
    {"new_users", &DayStatistics::newUsers},
};

// The index of node days by a ranked column, the earlier day first among
// equals, as the busiest days are taken.
std::string rankIndex(const RankedColumn& column) {
  return std::string("CREATE INDEX node_days_by_") + column.name + " ON node_days (node, " +
         column.name + " DESC, date);\n";
}

}  // namespace

std::string nodeDayTables() {
  std::string tables = nodeDayTablesText;
  for (const RankedColumn& column : rankedColumns)
    tables += rankIndex(column);
  return tables;
}

namespace {

// A node day's figures: its own when several sources hold it, else the
// pack of the one source that does, which is not copied.
const char nodeDayFigures[] =
    "SELECT nd.date, coalesce(nd.figures, p.figures) FROM node_days AS nd";
const char packOfSource[] =
    " LEFT JOIN day_packs AS p ON p.source = nd.source AND p.date = nd.date";

// The calendar year of a day, as its full number.
int yearOf(int day) { return 1900 + dateOfDayNumber(day).year; }

// The first and last day of the calendar year.
std::pair<int, int> yearDays(int year) {
  return {dayNumber(calendarDateFromYmd(year, 1, 1)), dayNumber(calendarDateFromYmd(year, 12, 31))};
}

// A day's value as the report counts it: without what the callers left
// out add to it.
std::int64_t reportValue(const DayFigures& day, int k) {
  return std::int64_t{day.values[k]} - day.leftOutValues[k];
}

std::int64_t rankedValue(const DayFigures& day, const RankedColumn& column) {
  return column.counter == nullptr ? day.calls : reportValue(day, dayValueIndex(column.counter));
}

// One day's pack, as store_rows writes it, with its own list of names.
DayStates unpack(std::string_view bytes, int day) {
  DayStates pack;
  if (!decodeDayStates(bytes, pack) || pack.days.size() != 1 || pack.days[0].figures.day != day ||
      !dayStateFits(pack.days[0], pack.callers.size()))
    throw StoreFailure("holds a damaged day, " + storeDate(day) +
                       " (--rebuild reads the logs anew)");
  return pack;
}

std::vector<std::int64_t> sourcesOfNode(sqlite3* db, int node) {
  // In the order of their first days, as readNodeDays joins them.
  std::vector<std::pair<std::string, std::int64_t>> firsts;
  StoreStatement sources(db, "SELECT source FROM sources WHERE node = ?");
  StoreStatement first(db, "SELECT min(date) FROM days WHERE source = ?");
  sources.bind(1, node);
  while (sources.step()) {
    std::int64_t source = sources.integer(0);
    first.bind(1, source);
    if (first.step() && !first.isNull(0))
      firsts.emplace_back(first.text(0), source);
    while (first.step()) {
    }
  }
  std::sort(firsts.begin(), firsts.end());
  std::vector<std::int64_t> order;
  for (const auto& entry : firsts)
    order.push_back(entry.second);
  return order;
}

std::string orderText(const std::vector<std::int64_t>& order) {
  std::string text;
  for (std::int64_t source : order)
    text += std::to_string(source) + " ";
  return text;
}

// When the order of the sources changes, every day that several hold is
// joined in the new order.
void noteOrderChange(sqlite3* db, int node, const std::vector<std::int64_t>& order,
                     std::set<int>& days) {
  std::string now = orderText(order);
  StoreStatement before(db, "SELECT joined_sources FROM nodes WHERE node = ?");
  before.bind(1, node);
  std::string was = before.step() && !before.isNull(0) ? before.text(0) : "";
  while (before.step()) {
  }
  if (was == now)
    return;
  StoreStatement shared(db,
                        "SELECT date FROM days WHERE source IN (SELECT source FROM sources WHERE "
                        "node = ?) GROUP BY date HAVING count(*) > 1");
  shared.bind(1, node);
  while (shared.step())
    days.insert(storeDayNumber(shared.text(0)));
  StoreStatement(db, "UPDATE nodes SET joined_sources = ? WHERE node = ?")
      .bind(1, now)
      .bind(2, node)
      .run();
}

// What each caller's days add up to, changed by a refresh: the number of
// days that list it, then its figures.
using CallerChanges =
    std::unordered_map<std::string, std::array<std::int64_t, 1 + callerFigureCount>>;

// A day's figures and the names its callers' numbers stand for: a pack
// decoded, or a day just written as it is in memory.
struct DayView {
  const DayFigures* figures;
  const std::vector<std::string>* names;
};

DayView viewOf(const DayStates& pack) { return {&pack.days[0].figures, &pack.callers}; }

void changeCallers(CallerChanges& changes, DayView day, std::int64_t sign) {
  for (const CallerDay& entry : day.figures->callers) {
    auto& change = changes[(*day.names)[entry.caller]];
    change[0] += sign;
    for (std::size_t i = 0; i < callerFigureCount; ++i)
      change[1 + i] += sign * (entry.figures.*callerFields[i].member);
  }
}

void writeCallerChanges(sqlite3* db, int node, const CallerChanges& changes) {
  StoreStatement upsert(db,
                        "INSERT INTO node_callers VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
                        "ON CONFLICT (node, caller) DO UPDATE SET days = days + ?3, "
                        "calls = calls + ?4, minutes = minutes + ?5, downloads = downloads + ?6, "
                        "uploads = uploads + ?7, messages = messages + ?8, doors = doors + ?9, "
                        "pages = pages + ?10");
  StoreStatement gone(db, "DELETE FROM node_callers WHERE node = ? AND caller = ? AND days <= 0");
  for (const auto& [name, change] : changes) {
    upsert.bind(1, node).bind(2, name);
    for (std::size_t i = 0; i < change.size(); ++i)
      upsert.bind(static_cast<int>(3 + i), change[i]);
    upsert.run();
    gone.bind(1, node).bind(2, name).run();
  }
}

// A source's pack of a day, or the day as this run wrote it, in memory.
struct SourcePack {
  std::int64_t source;
  std::string bytes;  // empty when written is
  WrittenDay written;
};
using SourcePacks = std::vector<SourcePack>;

// The packs of the node's sources for the days of `days` from `first` to
// `last`, by day, each day's in the order of the sources.
std::map<int, SourcePacks> sourcePacks(sqlite3* db, StoreStatement& select,
                                       const std::vector<std::int64_t>& order,
                                       const std::set<int>& days, int first, int last) {
  std::map<int, SourcePacks> packs;
  for (std::int64_t source : order) {
    select.bind(1, source).bind(2, storeDate(first)).bind(3, storeDate(last));
    while (select.step()) {
      int day = storeDayNumber(select.text(0));
      if (days.count(day) == 0)
        continue;
      std::string_view bytes = select.blobView(1);
      WrittenDay written = writtenDay(db, source, day, bytes);
      packs[day].push_back(
          {source, written.state != nullptr ? std::string() : std::string(bytes), written});
    }
  }
  return packs;
}

// The pack's day decoded, unless it is in memory.
DayStates unpackUnlessWritten(const SourcePack& pack, int day) {
  if (pack.written.state != nullptr) {
    DayStates states;
    states.days.push_back(*pack.written.state);
    states.callers = *pack.written.names;
    return states;
  }
  return unpack(pack.bytes, day);
}

// The day as the node shows it: the pack of its one source, or its own
// when several hold it.
struct NodeDay {
  std::int64_t source;  // -1: several
  std::string pack;
};

// The day joined from its sources' packs (several of them).
NodeDay joinedDay(const SourcePacks& packs, int day) {
  DayStates joined = unpackUnlessWritten(packs[0], day);
  for (std::size_t i = 1; i < packs.size(); ++i) {
    DayStates more = unpackUnlessWritten(packs[i], day);
    joinDayState(joined.days[0].figures, joined.callers, more.days[0].figures, more.callers);
  }
  DayState state;
  state.figures = std::move(joined.days[0].figures);
  return NodeDay{-1, packOfDay(state, joined.callers)};
}

std::string nodeDayInsert() {
  std::string columns = "node, date, source, figures", marks = "?, ?, ?, ?";
  for (const RankedColumn& column : rankedColumns) {
    columns += std::string(", ") + column.name;
    marks += ", ?";
  }
  return "INSERT OR REPLACE INTO node_days (" + columns + ") VALUES (" + marks + ")";
}

// The statements that change a node's days, made once for all of them.
struct NodeDayWriter {
  explicit NodeDayWriter(sqlite3* db)
      : put(db, nodeDayInsert()),
        gone(db, "DELETE FROM node_days WHERE node = ? AND date = ?"),
        // A day whose one source's pack this run replaced was that pack
        // before: the first of it that the run deleted.
        old(db,
            "SELECT nd.date, coalesce(nd.figures, (SELECT figures FROM touched_days AS t "
            "WHERE t.source = nd.source AND t.date = nd.date AND t.figures IS NOT NULL "
            "ORDER BY t.rowid LIMIT 1), p.figures) FROM node_days AS nd" +
                std::string(packOfSource) + " WHERE nd.node = ? AND nd.date BETWEEN ? AND ?"),
        packs(db, "SELECT date, figures FROM day_packs WHERE source = ? AND date BETWEEN ? AND ?") {
  }
  StoreStatement put, gone, old, packs;
};

void putNodeDay(NodeDayWriter& writer, int node, int day, const NodeDay& nodeDay,
                const DayFigures& f) {
  writer.put.bind(1, node).bind(2, storeDate(day));
  if (nodeDay.source >= 0)
    writer.put.bind(3, nodeDay.source).bindNull(4);
  else
    writer.put.bindNull(3).bindBlob(4, nodeDay.pack);
  int at = 5;
  for (const RankedColumn& column : rankedColumns)
    writer.put.bind(at++, rankedValue(f, column));
  writer.put.run();
}

// --- The refreshed days kept for the views ------------------------------

// A node's latest year as the refresh decoded it, kept for the views of the
// same run, which read that year again: a night's views then decode only
// the days the refresh did not.  Each day is taken only while its pack's
// bytes are still the ones decoded.
struct KeptDay {
  std::string bytes;
  DayStates pack;
};

struct KeptDays {
  sqlite3* db = nullptr;
  std::map<std::pair<int, int>, KeptDay> days;  // by node and day
};

KeptDays kept;

void keepDay(sqlite3* db, int node, int day, std::string_view bytes, DayStates pack) {
  if (kept.db != db)
    kept = KeptDays{db, {}};
  kept.days[{node, day}] = KeptDay{std::string(bytes), std::move(pack)};
}

// The day's pack decoded: the one the refresh kept, or decoded now.
DayStates keptOrUnpack(sqlite3* db, int node, int day, std::string_view bytes) {
  if (kept.db == db) {
    auto found = kept.days.find({node, day});
    if (found != kept.days.end() && found->second.bytes == bytes) {
      DayStates pack = std::move(found->second.pack);
      kept.days.erase(found);
      return pack;
    }
  }
  return unpack(bytes, day);
}

// --- A year's sums, and their bytes -----------------------------------

void addDay(DaySums& sums, DayView day, std::unordered_map<std::uint32_t, std::uint32_t>& number,
            std::vector<std::string>& names,
            std::unordered_map<std::string, std::uint32_t>& numbers) {
  const DayFigures& f = *day.figures;
  auto numberOf = [&](std::uint32_t own) {
    if (number.count(own) == 0) {
      const std::string& name = (*day.names)[own];
      auto [found, isNew] = numbers.try_emplace(name, static_cast<std::uint32_t>(names.size()));
      if (isNew)
        names.push_back(name);
      number[own] = found->second;
    }
    return number[own];
  };
  sums.last = f.day;
  for (int k = 0; k < dayValueCount; ++k)
    sums.values[k] += reportValue(f, k);
  sums.calls += f.calls;
  sums.callsWithoutSpeed += f.callsWithoutSpeed;
  for (int h = 0; h < hoursPerDay; ++h) {
    sums.callsByHour[h] += f.callsByHour[h];
    sums.minutesByHour[h] += f.minutesByHour[h];
  }
  for (const SpeedCalls& speed : f.callsBySpeed) {
    auto at = std::lower_bound(sums.callsBySpeed.begin(), sums.callsBySpeed.end(), speed.speed,
                               [](const auto& e, std::uint32_t s) { return e.first < s; });
    if (at == sums.callsBySpeed.end() || at->first != speed.speed)
      at = sums.callsBySpeed.insert(at, {speed.speed, 0});
    at->second += speed.calls;
  }
  // The days come in calendar order: the earliest of equal sessions stays.
  if (f.longestSession.minutes > sums.longest.minutes) {
    sums.longest = f.longestSession;
    sums.longest.caller = numberOf(f.longestSession.caller);
    sums.longestDay = f.day;
  }
  for (std::uint32_t caller : f.leftOutCallers) {
    std::uint32_t n = numberOf(caller);
    if (std::find(sums.leftOutCallers.begin(), sums.leftOutCallers.end(), n) ==
        sums.leftOutCallers.end())
      sums.leftOutCallers.push_back(n);
  }
}

void putNumber(std::string& bytes, std::int64_t value) {
  char raw[8];
  for (int i = 0; i < 8; ++i)
    raw[i] = static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i));
  bytes.append(raw, 8);
}

std::string sumsBytes(const DaySums& sums) {
  std::string bytes;
  for (std::int64_t value : sums.values)
    putNumber(bytes, value);
  putNumber(bytes, sums.calls);
  putNumber(bytes, sums.callsWithoutSpeed);
  for (int h = 0; h < hoursPerDay; ++h) {
    putNumber(bytes, sums.callsByHour[h]);
    putNumber(bytes, sums.minutesByHour[h]);
  }
  putNumber(bytes, sums.longest.minutes);
  putNumber(bytes, sums.longestDay);
  putNumber(bytes, sums.longest.login.hour);
  putNumber(bytes, sums.longest.login.minute);
  putNumber(bytes, sums.longest.login.second);
  for (const auto& [speed, calls] : sums.callsBySpeed) {
    putNumber(bytes, speed);
    putNumber(bytes, calls);
  }
  return bytes;
}

struct NumberReader {
  std::string_view bytes;
  std::int64_t next() {
    if (bytes.size() < 8)
      throw StoreFailure("holds a damaged year (--rebuild reads the logs anew)");
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
      value |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    bytes.remove_prefix(8);
    return static_cast<std::int64_t>(value);
  }
};

void readSumsBytes(std::string_view bytes, DaySums& sums) {
  NumberReader in{bytes};
  for (std::int64_t& value : sums.values)
    value = in.next();
  sums.calls = in.next();
  sums.callsWithoutSpeed = in.next();
  for (int h = 0; h < hoursPerDay; ++h) {
    sums.callsByHour[h] = in.next();
    sums.minutesByHour[h] = in.next();
  }
  sums.longest.minutes = static_cast<std::int32_t>(in.next());
  sums.longestDay = static_cast<int>(in.next());
  sums.longest.login.hour = static_cast<std::int8_t>(in.next());
  sums.longest.login.minute = static_cast<std::int8_t>(in.next());
  sums.longest.login.second = static_cast<std::int8_t>(in.next());
  while (!in.bytes.empty()) {
    auto speed = static_cast<std::uint32_t>(in.next());
    sums.callsBySpeed.emplace_back(speed, in.next());
  }
}

// Sums the year's node days anew; `known` holds those of them decoded
// already, or in memory.  The days it decodes are kept when `keep` says.
void sumYear(sqlite3* db, int node, int year, const std::map<int, DayView>& known, bool keep) {
  auto [first, last] = yearDays(year);
  StoreStatement select(db, std::string(nodeDayFigures) + packOfSource +
                                " WHERE nd.node = ? AND nd.date BETWEEN ? AND ? ORDER BY nd.date");
  select.bind(1, node).bind(2, storeDate(first)).bind(3, storeDate(last));
  DaySums sums;
  bool any = false;
  std::vector<std::string> names;
  std::unordered_map<std::string, std::uint32_t> numbers;
  while (select.step()) {
    int day = storeDayNumber(select.text(0));
    auto found = known.find(day);
    DayStates read = found == known.end() ? unpack(select.blobView(1), day) : DayStates{};
    DayView view = found == known.end() ? viewOf(read) : found->second;
    std::unordered_map<std::uint32_t, std::uint32_t> number;
    if (!any)
      sums.first = day;
    any = true;
    addDay(sums, view, number, names, numbers);
    if (keep && found == known.end())
      keepDay(db, node, day, select.blobView(1), std::move(read));
  }
  StoreStatement(db, "DELETE FROM node_years WHERE node = ? AND year = ?")
      .bind(1, node)
      .bind(2, year)
      .run();
  if (!any)
    return;
  std::string leftOut;
  std::vector<std::string> left;
  for (std::uint32_t caller : sums.leftOutCallers)
    left.push_back(names[caller]);
  std::sort(left.begin(), left.end());
  for (const std::string& name : left)
    leftOut += name + "\n";
  StoreStatement insert(db, "INSERT INTO node_years VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  insert.bind(1, node).bind(2, year).bind(3, storeDate(sums.first)).bind(4, storeDate(sums.last));
  insert.bind(5, sums.values[dayValueIndex(&DayStatistics::onlineMinutes)]).bind(6, sums.calls);
  insert.bindBlob(7, sumsBytes(sums));
  if (sums.longest.minutes > 0)
    insert.bind(8, names[sums.longest.caller]);
  else
    insert.bindNull(8);
  insert.bind(9, leftOut).run();
}

void refreshNodeYear(sqlite3* db, NodeDayWriter& writer, int node,
                     const std::vector<std::int64_t>& order, const std::set<int>& days,
                     CallerChanges& changes, bool latest) {
  int first = *days.begin(), last = *days.rbegin();
  std::map<int, SourcePacks> packs = sourcePacks(db, writer.packs, order, days, first, last);
  StoreStatement& old = writer.old;
  old.bind(1, node).bind(2, storeDate(first)).bind(3, storeDate(last));
  while (old.step()) {
    int day = storeDayNumber(old.text(0));
    if (days.count(day) != 0)
      changeCallers(changes, viewOf(unpack(old.blobView(1), day)), -1);
  }
  std::map<int, DayStates> decoded;
  std::map<int, DayView> joined;
  for (int day : days) {
    auto found = packs.find(day);
    if (found == packs.end()) {
      writer.gone.bind(1, node).bind(2, storeDate(day)).run();
      continue;
    }
    const SourcePacks& held = found->second;
    NodeDay nodeDay;
    DayView view;
    if (held.size() == 1 && held[0].written.state != nullptr) {
      // A day of one source that this run wrote: as it is in memory.
      nodeDay = NodeDay{held[0].source, {}};
      view = {&held[0].written.state->figures, held[0].written.names};
    } else {
      nodeDay = held.size() == 1 ? NodeDay{held[0].source, held[0].bytes} : joinedDay(held, day);
      view = viewOf(decoded[day] = unpack(nodeDay.pack, day));
    }
    joined[day] = view;
    changeCallers(changes, view, 1);
    putNodeDay(writer, node, day, nodeDay, *view.figures);
  }
  sumYear(db, node, yearOf(first), joined, latest);
}

void refreshNode(sqlite3* db, int node, std::set<int> days) {
  std::vector<std::int64_t> order = sourcesOfNode(db, node);
  noteOrderChange(db, node, order, days);
  CallerChanges changes;
  NodeDayWriter writer(db);
  // A year at a time: the packs read at once stay few.
  while (!days.empty()) {
    int year = yearOf(*days.begin());
    auto end = days.upper_bound(yearDays(year).second);
    std::set<int> ofYear(days.begin(), end);
    days.erase(days.begin(), end);
    refreshNodeYear(db, writer, node, order, ofYear, changes, days.empty());
  }
  writeCallerChanges(db, node, changes);
}

}  // namespace

void watchNodeDays(sqlite3* db) {
  // No key on the noted days: the conflict rule of the statement that
  // fires a trigger (an INSERT OR FAIL) overrides the trigger's own, so a
  // day noted twice is kept twice, and taken once.
  storeExec(db, R"(
CREATE TEMP TABLE IF NOT EXISTS touched_days (
  node INTEGER NOT NULL, date TEXT NOT NULL, source INTEGER, figures BLOB);
CREATE INDEX IF NOT EXISTS temp.touched_packs ON touched_days (source, date);
CREATE TEMP TRIGGER IF NOT EXISTS day_pack_written AFTER INSERT ON main.day_packs BEGIN
  INSERT INTO touched_days SELECT node, NEW.date, NULL, NULL FROM sources WHERE source = NEW.source;
END;
CREATE TEMP TRIGGER IF NOT EXISTS day_pack_changed AFTER UPDATE ON main.day_packs BEGIN
  INSERT INTO touched_days SELECT node, NEW.date, NULL, NULL FROM sources WHERE source = NEW.source;
  INSERT INTO touched_days SELECT node, OLD.date, OLD.source, OLD.figures FROM sources
    WHERE source = OLD.source;
END;
CREATE TEMP TRIGGER IF NOT EXISTS day_pack_deleted AFTER DELETE ON main.day_packs BEGIN
  INSERT INTO touched_days SELECT node, OLD.date, OLD.source, OLD.figures FROM sources
    WHERE source = OLD.source;
END;
)");
}

void noteEveryNodeDay(sqlite3* db) {
  watchNodeDays(db);
  storeExec(db,
            "INSERT INTO touched_days SELECT node, date, NULL, NULL FROM day_packs JOIN sources "
            "USING (source)");
}

void refreshNodeDays(sqlite3* db) {
  forgetRefreshedDays();
  std::map<int, std::set<int>> touched;
  std::size_t count = 0;
  {
    StoreStatement select(db, "SELECT node, date FROM touched_days");
    while (select.step()) {
      int day = storeDayNumber(select.text(1));
      if (day >= 0)
        count += touched[static_cast<int>(select.integer(0))].insert(day).second ? 1 : 0;
    }
  }
  // A first import into a store without node days writes every day at
  // once: the indexes are made after, from all of them, which costs less
  // than keeping them day by day.
  constexpr std::size_t manyDays = 1000;
  bool first = count >= manyDays &&
               storeInteger(db, "SELECT count(*) FROM (SELECT 1 FROM node_days LIMIT 1)") == 0;
  for (const RankedColumn& column : rankedColumns) {
    if (first)
      storeExec(db, (std::string("DROP INDEX node_days_by_") + column.name).c_str());
  }
  for (auto& [node, days] : touched)
    refreshNode(db, node, std::move(days));
  for (const RankedColumn& column : rankedColumns) {
    if (first)
      storeExec(db, rankIndex(column).c_str());
  }
  storeExec(db, "DELETE FROM touched_days");
  forgetWrittenDays();
}

void forgetRefreshedDays() { kept = KeptDays{}; }

namespace {

// Each day's pack decoded, its callers numbered in the window's one list
// of names.
struct WindowReader {
  WindowReader(bool keepCallers, std::vector<std::string>& names)
      : callers(keepCallers), numbers(names) {}

  bool callers;
  NameNumbers numbers;

  std::uint32_t number(std::string_view name) { return numbers.number(name); }

  DayFigures read(sqlite3* db, int node, std::string_view bytes, int day) {
    DayStates pack = keptOrUnpack(db, node, day, bytes);
    DayFigures& f = pack.days[0].figures;
    std::vector<std::uint32_t> own(pack.callers.size(), ~0u);
    auto renumber = [&](std::uint32_t caller) {
      if (own[caller] == ~0u)
        own[caller] = number(pack.callers[caller]);
      return own[caller];
    };
    if (!callers)
      f.callers.clear();
    for (CallerDay& entry : f.callers)
      entry.caller = renumber(entry.caller);
    for (std::uint32_t& caller : f.leftOutCallers)
      caller = renumber(caller);
    if (f.longestSession.minutes > 0)
      f.longestSession.caller = renumber(f.longestSession.caller);
    return std::move(f);
  }
};

using DaysByNumber = std::map<int, DayFigures>;

void readDays(sqlite3* db, int node, WindowReader& reader, StoreStatement& select,
              DaysByNumber& days) {
  while (select.step()) {
    int day = storeDayNumber(select.text(0));
    if (day >= 0 && days.count(day) == 0)
      days.emplace(day, reader.read(db, node, select.blobView(1), day));
  }
}

void readYears(sqlite3* db, int node, int from, WindowReader& reader, StoredEarlier& earlier) {
  StoreStatement select(db,
                        "SELECT first_date, last_date, sums, longest_caller, left_out FROM "
                        "node_years WHERE node = ? AND year < ? ORDER BY year");
  select.bind(1, node).bind(2, yearOf(from));
  while (select.step()) {
    DaySums sums;
    sums.first = storeDayNumber(select.text(0));
    sums.last = storeDayNumber(select.text(1));
    readSumsBytes(select.blobView(2), sums);
    if (sums.longest.minutes > 0)
      sums.longest.caller = reader.number(select.text(3));
    std::string leftOut = select.text(4);
    for (std::size_t at = 0; at < leftOut.size();) {
      std::size_t end = leftOut.find('\n', at);
      sums.leftOutCallers.push_back(reader.number(leftOut.substr(at, end - at)));
      at = end == std::string::npos ? leftOut.size() : end + 1;
    }
    earlier.years.push_back(std::move(sums));
  }
}

// "node IN (1, 2)": the nodes are numbers, written as they are.
std::string nodesIn(const std::vector<int>& nodes) {
  std::string text = "node IN (";
  for (std::size_t i = 0; i < nodes.size(); ++i)
    text += (i == 0 ? "" : ", ") + std::to_string(nodes[i]);
  return text + ")";
}

void takeDates(StoreStatement& select, std::set<int>& dates) {
  while (select.step()) {
    if (!select.isNull(0))
      dates.insert(storeDayNumber(select.text(0)));
  }
}

// Before `from`, of one node: its first day and the first days by each
// figure.
void nodeTopDates(sqlite3* db, int node, const WindowAsk& ask, std::set<int>& dates) {
  StoreStatement first(db, "SELECT min(date) FROM node_days WHERE node = ? AND date < ?");
  first.bind(1, node).bind(2, storeDate(ask.from));
  takeDates(first, dates);
  // Through the column's index, which SQLite would pass over for the
  // table's own on a store never analysed: the few days it gives, not
  // every day sorted.
  for (const RankedColumn& column : rankedColumns) {
    StoreStatement top(db, std::string("SELECT date FROM node_days INDEXED BY node_days_by_") +
                               column.name + " WHERE node = ? AND date < ? ORDER BY " +
                               column.name + " DESC, date LIMIT ?");
    top.bind(1, node).bind(2, storeDate(ask.from)).bind(3, ask.topDays);
    takeDates(top, dates);
  }
}

// A day's ranked figures, summed over nodes.
struct RankedDay {
  int day;
  std::array<std::int64_t, std::size(rankedColumns)> values;
};

// Adds the node's days before `from` to `days`, both in calendar order.
void addRankedDays(sqlite3* db, int node, int from, std::vector<RankedDay>& days) {
  std::string columns;
  for (const RankedColumn& column : rankedColumns)
    columns += std::string(", ") + column.name;
  StoreStatement select(
      db, "SELECT date" + columns + " FROM node_days WHERE node = ? AND date < ? ORDER BY date");
  select.bind(1, node).bind(2, storeDate(from));
  std::vector<RankedDay> merged;
  merged.reserve(days.size());
  auto mine = days.begin();
  while (select.step()) {
    RankedDay more{storeDayNumber(select.text(0)), {}};
    for (std::size_t i = 0; i < more.values.size(); ++i)
      more.values[i] = select.integer(1 + static_cast<int>(i));
    for (; mine != days.end() && mine->day < more.day; ++mine)
      merged.push_back(*mine);
    if (mine != days.end() && mine->day == more.day) {
      for (std::size_t i = 0; i < more.values.size(); ++i)
        more.values[i] += mine->values[i];
      ++mine;
    }
    merged.push_back(more);
  }
  merged.insert(merged.end(), mine, days.end());
  days.swap(merged);
}

// Before `from`, of several nodes together: the first days by each figure
// summed over them.  SQLite would sum them in a temporary tree for each
// figure; their days in order, merged here, cost one read of each node's
// rows for all of them.
void sumTopDates(sqlite3* db, const std::vector<int>& nodes, const WindowAsk& ask,
                 std::set<int>& dates) {
  std::vector<RankedDay> days;
  for (int node : nodes)
    addRankedDays(db, node, ask.from, days);
  std::size_t shown = std::min(days.size(), static_cast<std::size_t>(std::max(ask.topDays, 0)));
  for (std::size_t i = 0; i < std::size(rankedColumns); ++i) {
    std::partial_sort(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(shown), days.end(),
                      [i](const RankedDay& a, const RankedDay& b) {
                        if (a.values[i] != b.values[i])
                          return a.values[i] > b.values[i];
                        return a.day < b.day;
                      });
    for (std::size_t k = 0; k < shown; ++k)
      dates.insert(days[k].day);
  }
}

// A caller's days and figures, as node_callers holds them from `at` on.
using CallerRow = std::array<std::int64_t, 1 + callerFigureCount>;

CallerRow callerRow(const StoreStatement& row, int at) {
  CallerRow sums{};
  for (std::size_t i = 0; i < sums.size(); ++i)
    sums[i] = row.integer(at + static_cast<int>(i));
  return sums;
}

// node_callers' days and figures, each summed over the nodes when they
// are several.
std::string callerColumns(const std::vector<int>& nodes) {
  bool one = nodes.size() == 1;
  std::string columns = one ? "days" : "sum(days)";
  for (const CallerField& field : callerFields)
    columns += std::string(", ") + (one ? field.name : "sum(" + std::string(field.name) + ")");
  return columns;
}

using CallersByName = std::unordered_map<std::string, CallerRow>;

// What the days from `from` on give each caller, by the number a window
// gives it: summed by number first, for days that name the same callers
// again and again, then by name once each.
struct LaterCallers {
  std::vector<CallerRow> byNumber;

  void add(const DayFigures& day) {
    for (const CallerDay& entry : day.callers) {
      if (entry.caller >= byNumber.size())
        byNumber.resize(entry.caller + 1, CallerRow{});
      CallerRow& sums = byNumber[entry.caller];
      sums[0] += 1;
      for (std::size_t i = 0; i < callerFigureCount; ++i)
        sums[1 + i] += entry.figures.*callerFields[i].member;
    }
  }

  void addTo(const std::vector<std::string>& names, CallersByName& later) const {
    for (std::size_t caller = 0; caller < byNumber.size(); ++caller) {
      if (byNumber[caller][0] == 0)
        continue;
      CallerRow& sums = later[names[caller]];
      for (std::size_t i = 0; i < sums.size(); ++i)
        sums[i] += byNumber[caller][i];
    }
  }
};

using NamedCallerRow = std::pair<std::string, CallerRow>;

// Whether `a` comes before `b` in the order of a field: the greater first,
// the earlier name first among equals, as SQLite orders node_callers.
struct FirstBy {
  std::size_t field;
  bool operator()(const NamedCallerRow& a, const NamedCallerRow& b) const {
    if (a.second[1 + field] != b.second[1 + field])
      return a.second[1 + field] > b.second[1 + field];
    return a.first < b.first;
  }
};

// The callers who may rank among the first `count` by any of `fields`
// once `count` for each field before it are taken: the first
// count * fields.size() by each.  Pruned as they are offered, so that
// not many more are held at once.
class CallerCandidates {
 public:
  CallerCandidates(std::vector<std::size_t> fields, std::size_t count)
      : fields_(std::move(fields)), keep_(count * fields_.size()) {}

  void offer(std::string name, const CallerRow& sums) {
    offered_.emplace_back(std::move(name), sums);
    if (offered_.size() >= 2 * keep_ * fields_.size() + 64)
      prune();
  }

  // Those offered, first by `field`.
  const std::vector<NamedCallerRow>& firstBy(std::size_t field) {
    std::sort(offered_.begin(), offered_.end(), FirstBy{field});
    return offered_;
  }

 private:
  // Keeps the first keep_ by each field.
  void prune() {
    std::vector<char> wanted(offered_.size(), 0);
    std::vector<std::size_t> order(offered_.size());
    for (std::size_t field : fields_) {
      for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
      FirstBy ranks{field};
      auto first = order.begin() + static_cast<std::ptrdiff_t>(keep_);
      std::nth_element(order.begin(), first, order.end(), [&](std::size_t a, std::size_t b) {
        return ranks(offered_[a], offered_[b]);
      });
      for (auto at = order.begin(); at != first; ++at)
        wanted[*at] = 1;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < offered_.size(); ++i) {
      // Never moved onto itself, which may leave a name empty.
      if (wanted[i] != 0 && kept++ != i)
        offered_[kept - 1] = std::move(offered_[i]);
    }
    offered_.resize(kept);
  }

  std::vector<std::size_t> fields_;
  std::size_t keep_;
  std::vector<NamedCallerRow> offered_;
};

// What the callers' days before `from` add up to over `nodes`, for every
// caller who could rank among the first `topCallers` by any of the fields
// asked: each caller of the days from `from` on (`later`: its sums over
// every day less theirs), and the first others by each field, whose every
// day is before `from`.  One read of the nodes' callers gives both: it
// costs less than looking each caller of the later days up, and walking
// past them all in the order of a field.
std::vector<std::pair<std::string, CallerRow>> earlierCallers(sqlite3* db,
                                                              const std::vector<int>& nodes,
                                                              const WindowAsk& ask,
                                                              const CallersByName& later) {
  // A field asked twice would only add callers ranked below the first.
  std::vector<std::size_t> fields;
  for (std::size_t field : ask.callerFields) {
    if (std::find(fields.begin(), fields.end(), field) == fields.end())
      fields.push_back(field);
  }
  auto count = static_cast<std::size_t>(std::max(ask.topCallers, 0));
  CallerCandidates others(fields, count);
  CallersByName laterRows;
  std::string group = nodes.size() == 1 ? "" : " GROUP BY caller";
  StoreStatement all(db, "SELECT caller, " + callerColumns(nodes) + " FROM node_callers WHERE " +
                             nodesIn(nodes) + group);
  while (all.step()) {
    std::string name = all.text(0);
    if (later.count(name) != 0)
      laterRows.emplace(std::move(name), callerRow(all, 1));
    else
      others.offer(std::move(name), callerRow(all, 1));
  }
  std::vector<std::pair<std::string, CallerRow>> found;
  auto take = [&](const std::string& name, const CallerRow& sums) {
    if (sums[0] > 0)
      found.emplace_back(name, sums);
  };
  for (const auto& [name, sums] : later) {
    auto row = laterRows.find(name);
    if (row == laterRows.end())
      continue;
    CallerRow before = row->second;
    for (std::size_t i = 0; i < before.size(); ++i)
      before[i] -= sums[i];
    take(name, before);
  }
  std::unordered_set<std::string> met;
  for (std::size_t field : fields) {
    std::size_t taken = 0;
    for (const auto& [name, sums] : others.firstBy(field)) {
      if (taken == count)
        break;
      if (!met.insert(name).second)
        continue;
      ++taken;
      take(name, sums);
    }
  }
  return found;
}

}  // namespace

std::vector<int> earlierDaysShown(sqlite3* db, const std::vector<int>& nodes,
                                  const WindowAsk& ask) {
  std::set<int> dates;
  for (int node : nodes)
    nodeTopDates(db, node, ask, dates);
  if (nodes.size() > 1)
    sumTopDates(db, nodes, ask, dates);
  return std::vector<int>(dates.begin(), dates.end());
}

StoredCallers readSumEarlierCallers(sqlite3* db, const std::vector<int>& nodes,
                                    const WindowAsk& ask,
                                    const std::vector<const LogFigures*>& windows) {
  CallersByName later;
  for (const LogFigures* figures : windows) {
    LaterCallers own;
    for (const DayFigures& day : figures->days) {
      if (day.day >= ask.from)
        own.add(day);
    }
    own.addTo(figures->callers, later);
  }
  StoredCallers callers;
  for (auto& [name, sums] : earlierCallers(db, nodes, ask, later)) {
    CallerFigureSums entry{static_cast<std::uint32_t>(callers.names.size()), {}};
    std::copy(sums.begin() + 1, sums.end(), entry.figures);
    callers.names.push_back(std::move(name));
    callers.callers.push_back(entry);
  }
  return callers;
}

NodeWindow readNodeWindow(sqlite3* db, int node, const WindowAsk& ask,
                          const std::vector<int>& earlier) {
  NodeWindow window;
  WindowReader reader(ask.callers, window.figures.callers);
  DaysByNumber days;
  StoreStatement select(db, std::string(nodeDayFigures) + packOfSource +
                                " WHERE nd.node = ? AND nd.date >= ? ORDER BY nd.date");
  select.bind(1, node).bind(2, storeDate(ask.from));
  readDays(db, node, reader, select, days);
  window.earlier.until = ask.from;
  if (ask.callers) {
    LaterCallers own;
    for (const auto& entry : days)
      own.add(entry.second);
    CallersByName later;
    own.addTo(window.figures.callers, later);
    for (const auto& [name, sums] : earlierCallers(db, {node}, ask, later)) {
      CallerFigureSums entry{reader.number(name), {}};
      std::copy(sums.begin() + 1, sums.end(), entry.figures);
      window.earlier.callers.push_back(entry);
    }
  }
  StoreStatement one(
      db, std::string(nodeDayFigures) + packOfSource + " WHERE nd.node = ? AND nd.date = ?");
  for (int day : earlier) {
    if (day < ask.from)
      readDays(db, node, reader, one.bind(1, node).bind(2, storeDate(day)), days);
  }
  readYears(db, node, ask.from, reader, window.earlier);
  for (auto& [day, figures] : days)
    window.figures.days.push_back(std::move(figures));
  return window;
}
