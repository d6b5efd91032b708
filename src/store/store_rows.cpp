#include "store/store_rows.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/calendar.h"
#include "figures/day_state.h"
#include "figures/day_values.h"
#include "store/store_db.h"
#include "store/store_schema.h"

std::string storeDate(int day) {
  char text[isoDateSize];
  formatIsoDate(dateOfDayNumber(day), text);
  return text;
}

namespace {

// The number that the digits from `at` on write, or -1 for any other byte.
int digitsAt(const std::string& text, std::size_t at, std::size_t count) {
  int number = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
      return -1;
    number = number * 10 + (text[i] - '0');
  }
  return number;
}

}  // namespace

int storeDayNumber(const std::string& date) {
  // Read for every row of every day shown: digits at their places, no
  // scanf.
  int year = digitsAt(date, 0, 4), month = digitsAt(date, 5, 2), day = digitsAt(date, 8, 2);
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' || year < 0 || month < 0 || day < 0)
    return -1;
  CalendarDate calendar = calendarDateFromYmd(year, month, day);
  return isRealDate(calendar) ? dayNumber(calendar) : -1;
}

namespace {

// Clock times as "HH:MM:SS"; a time of a garbled line, whose numbers may
// be anything, is kept exactly all the same.
std::string clockText(ClockTime time) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  return text;
}

ClockTime clockOf(const std::string& text) {
  int hour = digitsAt(text, 0, 2), minute = digitsAt(text, 3, 2), second = digitsAt(text, 6, 2);
  if (text.size() != 8 || hour < 0 || minute < 0 || second < 0)
    std::sscanf(text.c_str(), "%d:%d:%d", &hour, &minute, &second);
  return ClockTime{static_cast<std::int8_t>(second), static_cast<std::int8_t>(minute),
                   static_cast<std::int8_t>(hour)};
}

std::string dayInsert() {
  std::string columns = "source, date";
  std::string marks = "?, ?";
  for (const std::string& column : dayValueColumns()) {
    columns += ", " + column;
    marks += ", ?";
  }
  return "INSERT INTO days (" + columns +
         ", calls, calls_without_speed, login_time, login_caller, longest_minutes, "
         "longest_caller, longest_login) VALUES (" +
         marks + ", ?, ?, ?, ?, ?, ?, ?)";
}

// The insert of each table of a day's lists.
struct DayInserts {
  StoreStatement day, speed, hour, caller, newUser, leftOut, leftOutCaller, pack;
  explicit DayInserts(sqlite3* db)
      : day(db, dayInsert()),
        speed(db, "INSERT INTO day_speeds VALUES (?, ?, ?, ?)"),
        hour(db, "INSERT INTO day_hours VALUES (?, ?, ?, ?, ?)"),
        caller(db, "INSERT INTO day_callers VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        newUser(db, "INSERT INTO day_new_users VALUES (?, ?, ?, ?)"),
        leftOut(db, "INSERT INTO day_left_out VALUES (?, ?, ?, ?)"),
        leftOutCaller(db, "INSERT INTO day_left_out_callers VALUES (?, ?, ?)"),
        pack(db, "INSERT INTO day_packs VALUES (?, ?, ?)") {}
};

constexpr std::uint32_t unnamed = 0xffffffffu;

// The day alone, with the names it uses numbered anew in the order of
// their old numbers: each day's pack reads without the others.
DayStates dayAlone(const DayState& day, const std::vector<std::string>& names) {
  DayStates alone{{day}, {}};
  std::vector<std::uint32_t> number(names.size(), unnamed);
  auto renumber = [&](std::uint32_t& caller) {
    if (number[caller] == unnamed) {
      number[caller] = static_cast<std::uint32_t>(alone.callers.size());
      alone.callers.push_back(names[caller]);
    }
    caller = number[caller];
  };
  DayState& state = alone.days[0];
  DayFigures& f = state.figures;
  for (CallerDay& entry : f.callers)
    renumber(entry.caller);
  for (std::uint32_t& caller : f.leftOutCallers)
    renumber(caller);
  if (f.longestSession.minutes > 0)
    renumber(f.longestSession.caller);
  else
    f.longestSession.caller = 0;
  if (state.loginCaller >= 0) {
    auto caller = static_cast<std::uint32_t>(state.loginCaller);
    renumber(caller);
    state.loginCaller = static_cast<std::int32_t>(caller);
  }
  return alone;
}

void insertDayPack(DayInserts& insert, std::int64_t source, const std::string& date,
                   const DayState& day, const std::vector<std::string>& names) {
  insert.pack.bind(1, source).bind(2, date);
  insert.pack.bindBlob(3, encodeDayStates(dayAlone(day, names))).run();
}

void insertDayRow(DayInserts& insert, std::int64_t source, const std::string& date,
                  const DayState& day, const std::vector<std::string>& names) {
  const DayFigures& figures = day.figures;
  StoreStatement& row = insert.day;
  row.bind(1, source).bind(2, date);
  int at = 3;
  for (int k = 0; k < dayValueCount; ++k)
    row.bind(at++, figures.values[k]);
  row.bind(at, figures.calls).bind(at + 1, figures.callsWithoutSpeed);
  at += 2;
  if (day.haveLogin)
    row.bind(at++, clockText(day.loginTime));
  else
    row.bindNull(at++);
  if (day.loginCaller >= 0)
    row.bind(at++, names[day.loginCaller]);
  else
    row.bindNull(at++);
  const Session& longest = figures.longestSession;
  row.bind(at, longest.minutes);
  if (longest.minutes > 0)
    row.bind(at + 1, names[longest.caller]).bind(at + 2, clockText(longest.login));
  else
    row.bindNull(at + 1).bindNull(at + 2);
  row.run();
}

void insertDayLists(DayInserts& insert, std::int64_t source, const std::string& date,
                    const DayFigures& figures, const std::vector<std::string>& names) {
  for (const SpeedCalls& speed : figures.callsBySpeed)
    insert.speed.bind(1, source).bind(2, date).bind(3, speed.speed).bind(4, speed.calls).run();
  for (int hour = 0; hour < hoursPerDay; ++hour) {
    if (figures.callsByHour[hour] == 0 && figures.minutesByHour[hour] == 0)
      continue;
    insert.hour.bind(1, source).bind(2, date).bind(3, hour).bind(4, figures.callsByHour[hour]);
    insert.hour.bind(5, figures.minutesByHour[hour]).run();
  }
  for (const CallerDay& caller : figures.callers) {
    insert.caller.bind(1, source).bind(2, date).bind(3, names[caller.caller]);
    int at = 4;
    for (const CallerField& field : callerFields)
      insert.caller.bind(at++, caller.figures.*field.member);
    insert.caller.run();
  }
  for (std::size_t i = 0; i < figures.newUserNames.size(); ++i) {
    insert.newUser.bind(1, source).bind(2, date).bind(3, static_cast<std::int64_t>(i));
    insert.newUser.bind(4, figures.newUserNames[i]).run();
  }
  for (int k = 0; k < dayValueCount; ++k) {
    if (figures.leftOutValues[k] == 0)
      continue;
    insert.leftOut.bind(1, source).bind(2, date).bind(3, dayValueColumns()[k]);
    insert.leftOut.bind(4, figures.leftOutValues[k]).run();
  }
  for (std::uint32_t caller : figures.leftOutCallers)
    insert.leftOutCaller.bind(1, source).bind(2, date).bind(3, names[caller]).run();
}

// The rows of a range of days, with each caller's name numbered once.
struct RowReader {
  RowReader(sqlite3* db, std::string where, std::int64_t key, std::string first, std::string last)
      : db(db), where(std::move(where)), key(key), first(std::move(first)), last(std::move(last)) {}
  sqlite3* db;
  std::string where;  // over the rows of a table with `source` and `date`
  std::int64_t key;   // ?1 of `where`: the source, or the node
  std::string first;  // ?2 and ?3: the dates of the range
  std::string last;
  std::map<std::pair<int, int>, DayState> rows;  // by day, then the source's rank
  std::unordered_map<std::int64_t, int> rankOfSource;
  std::vector<std::string> names;
  // Looked up by the text of each row as SQLite holds it, without a copy.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> numbers;

  std::uint32_t number(std::string_view name) {
    auto found = numbers.find(name);
    if (found != numbers.end())
      return found->second;
    auto number = static_cast<std::uint32_t>(names.size());
    names.emplace_back(name);
    numbers.emplace(names.back(), number);
    return number;
  }
};

void bindRange(const RowReader& reader, StoreStatement& statement) {
  statement.bind(1, reader.key).bind(2, reader.first).bind(3, reader.last);
}

// Runs `select` (its columns: source, date, then its own) over the rows of
// the range, handing each to `take` with the day it belongs to; rows of a
// day the days table lacks are passed over.
template <class Take>
void eachRow(RowReader& reader, const std::string& select, Take take) {
  StoreStatement statement(reader.db, select + " WHERE " + reader.where);
  bindRange(reader, statement);
  // The rows come by source and date, so each day's are found once.
  std::int64_t lastSource = -1;
  std::string lastDate;
  DayState* day = nullptr;
  while (statement.step()) {
    std::int64_t source = statement.integer(0);
    std::string_view date = statement.textView(1);
    if (source != lastSource || date != lastDate) {
      lastSource = source;
      lastDate.assign(date);
      auto rank = reader.rankOfSource.find(source);
      auto row = rank == reader.rankOfSource.end()
                     ? reader.rows.end()
                     : reader.rows.find({storeDayNumber(lastDate), rank->second});
      day = row == reader.rows.end() ? nullptr : &row->second;
    }
    if (day != nullptr)
      take(statement, *day);
  }
}

void readDayRows(RowReader& reader) {
  std::string select = "SELECT source, date";
  for (const std::string& column : dayValueColumns())
    select += ", " + column;
  select +=
      ", calls, calls_without_speed, login_time, login_caller, longest_minutes, longest_caller, "
      "longest_login FROM days";
  StoreStatement statement(reader.db, select + " WHERE " + reader.where);
  bindRange(reader, statement);
  while (statement.step()) {
    auto rank = reader.rankOfSource.find(statement.integer(0));
    int day = storeDayNumber(statement.text(1));
    if (rank == reader.rankOfSource.end() || day < 0)
      continue;
    DayState& row = reader.rows[{day, rank->second}];
    row.figures.day = day;
    int at = 2;
    for (int k = 0; k < dayValueCount; ++k)
      row.figures.values[k] = static_cast<std::int16_t>(statement.integer(at++));
    row.figures.calls = static_cast<std::int32_t>(statement.integer(at++));
    row.figures.callsWithoutSpeed = static_cast<std::int32_t>(statement.integer(at++));
    row.haveLogin = !statement.isNull(at);
    if (row.haveLogin)
      row.loginTime = clockOf(statement.text(at));
    ++at;
    row.loginCaller =
        statement.isNull(at) ? -1 : static_cast<std::int32_t>(reader.number(statement.text(at)));
    ++at;
    Session& longest = row.figures.longestSession;
    longest.minutes = static_cast<std::int32_t>(statement.integer(at++));
    if (longest.minutes > 0) {
      longest.caller = reader.number(statement.text(at));
      longest.login = clockOf(statement.text(at + 1));
    }
  }
}

void readDayLists(RowReader& reader) {
  eachRow(
      reader, "SELECT source, date, speed, calls FROM day_speeds",
      [](StoreStatement& row, DayState& day) {
        day.figures.callsBySpeed.push_back(SpeedCalls{static_cast<std::uint32_t>(row.integer(2)),
                                                      static_cast<std::int32_t>(row.integer(3))});
      });
  eachRow(reader, "SELECT source, date, hour, calls, minutes FROM day_hours",
          [](StoreStatement& row, DayState& day) {
            std::int64_t hour = row.integer(2);
            if (hour < 0 || hour >= hoursPerDay)
              return;
            day.figures.callsByHour[hour] = static_cast<std::int32_t>(row.integer(3));
            day.figures.minutesByHour[hour] = static_cast<std::int32_t>(row.integer(4));
          });
  std::string callerColumns;
  for (const CallerField& field : callerFields)
    callerColumns += std::string(", ") + field.name;
  eachRow(reader, "SELECT source, date, caller" + callerColumns + " FROM day_callers",
          [&](StoreStatement& row, DayState& day) {
            CallerDay caller{reader.number(row.textView(2)), {}};
            int at = 3;
            for (const CallerField& field : callerFields)
              caller.figures.*field.member = static_cast<std::int32_t>(row.integer(at++));
            day.figures.callers.push_back(caller);
          });
  eachRow(
      reader, "SELECT source, date, name FROM day_new_users",
      [](StoreStatement& row, DayState& day) { day.figures.newUserNames.push_back(row.text(2)); });
  std::unordered_map<std::string, int> valueOfColumn;
  for (int k = 0; k < dayValueCount; ++k)
    valueOfColumn[dayValueColumns()[k]] = k;
  eachRow(reader, "SELECT source, date, value, amount FROM day_left_out",
          [&](StoreStatement& row, DayState& day) {
            auto value = valueOfColumn.find(row.text(2));
            if (value != valueOfColumn.end())
              day.figures.leftOutValues[value->second] = static_cast<std::int32_t>(row.integer(3));
          });
  eachRow(reader, "SELECT source, date, caller FROM day_left_out_callers",
          [&](StoreStatement& row, DayState& day) {
            day.figures.leftOutCallers.push_back(reader.number(row.textView(2)));
          });
}

void readRange(RowReader& reader) {
  readDayRows(reader);
  readDayLists(reader);
  for (auto& [key, row] : reader.rows)
    putInOrder(row.figures, false);
}

// Each day's pack, decoded, with its callers numbered in one list of
// names for all the days read.
struct PackReader {
  bool callers;  // whether the days keep their callers
  DayStates pack;
  std::vector<std::uint32_t> number;  // by the pack's own numbers
  std::vector<std::string> names;
  std::unordered_map<std::string, std::uint32_t> numbers;

  std::uint32_t numberOf(std::uint32_t own) {
    if (number[own] == unnamed) {
      const std::string& name = pack.callers[own];
      auto [found, isNew] = numbers.try_emplace(name, static_cast<std::uint32_t>(names.size()));
      if (isNew)
        names.push_back(name);
      number[own] = found->second;
    }
    return number[own];
  }

  DayFigures read(std::string_view bytes, int day) {
    if (!decodeDayStates(bytes, pack) || pack.days.size() != 1 || pack.days[0].figures.day != day ||
        !dayStateFits(pack.days[0], pack.callers.size()))
      throw StoreFailure("holds a damaged day, " + storeDate(day) +
                         " (--rebuild reads the logs anew)");
    number.assign(pack.callers.size(), unnamed);
    DayFigures& f = pack.days[0].figures;
    if (!callers)
      f.callers.clear();
    for (CallerDay& entry : f.callers)
      entry.caller = numberOf(entry.caller);
    for (std::uint32_t& caller : f.leftOutCallers)
      caller = numberOf(caller);
    if (f.longestSession.minutes > 0)
      f.longestSession.caller = numberOf(f.longestSession.caller);
    return std::move(f);
  }
};

}  // namespace

void writeSourceDays(sqlite3* db, std::int64_t source, const DayStates& days) {
  // A source with no rows yet (a log read for the first time) has nothing
  // to replace.
  StoreStatement any(db, "SELECT 1 FROM days WHERE source = ? LIMIT 1");
  bool replace = any.bind(1, source).step();
  if (replace)
    any.run();
  DayInserts insert(db);
  for (const DayState& day : days.days) {
    std::string date = storeDate(day.figures.day);
    if (replace)
      deleteSourceDays(db, source, day.figures.day, day.figures.day);
    insertDayRow(insert, source, date, day, days.callers);
    insertDayLists(insert, source, date, day.figures, days.callers);
    insertDayPack(insert, source, date, day, days.callers);
  }
}

void packSourceDays(sqlite3* db) {
  std::vector<std::int64_t> sources;
  StoreStatement select(db, "SELECT DISTINCT source FROM days");
  while (select.step())
    sources.push_back(select.integer(0));
  DayInserts insert(db);
  for (std::int64_t source : sources) {
    DayStates days = readSourceDays(db, source, 0, calendarDayCount - 1);
    for (const DayState& day : days.days)
      insertDayPack(insert, source, storeDate(day.figures.day), day, days.callers);
  }
}

void deleteSourceDays(sqlite3* db, std::int64_t source, int first, int last) {
  std::string from = storeDate(first), to = storeDate(last);
  for (const char* table : dayTables)
    StoreStatement(
        db, std::string("DELETE FROM ") + table + " WHERE source = ? AND date BETWEEN ? AND ?")
        .bind(1, source)
        .bind(2, from)
        .bind(3, to)
        .run();
}

DayStates readSourceDays(sqlite3* db, std::int64_t source, int first, int last) {
  RowReader reader{db, "source = ?1 AND date BETWEEN ?2 AND ?3", source, storeDate(first),
                   storeDate(last)};
  reader.rankOfSource[source] = 0;
  readRange(reader);
  DayStates days;
  for (auto& [key, row] : reader.rows)
    days.days.push_back(std::move(row));
  days.callers = std::move(reader.names);
  return days;
}

LogFigures readNodeDays(sqlite3* db, int node, int first, int last, bool callers) {
  std::unordered_map<std::int64_t, int> rankOfSource;
  // The sources in the order of their first days.
  StoreStatement sources(db,
                         "SELECT source FROM days WHERE source IN (SELECT source FROM sources "
                         "WHERE node = ?) GROUP BY source ORDER BY min(date), source");
  sources.bind(1, node);
  while (sources.step())
    rankOfSource.emplace(sources.integer(0), static_cast<int>(rankOfSource.size()));
  PackReader reader{callers, {}, {}, {}, {}};
  StoreStatement packs(db,
                       "SELECT source, date, figures FROM day_packs WHERE source IN (SELECT "
                       "source FROM sources WHERE node = ?1) AND date BETWEEN ?2 AND ?3");
  packs.bind(1, node).bind(2, storeDate(first)).bind(3, storeDate(last));
  // By day, then the source's rank: one source's come in that order.
  std::vector<std::pair<std::pair<int, int>, DayFigures>> rows;
  bool inOrder = true;
  while (packs.step()) {
    auto rank = rankOfSource.find(packs.integer(0));
    int day = storeDayNumber(packs.text(1));
    if (rank == rankOfSource.end() || day < 0)
      continue;
    std::pair<int, int> key{day, rank->second};
    inOrder = inOrder && (rows.empty() || rows.back().first < key);
    rows.emplace_back(key, reader.read(packs.blobView(2), day));
  }
  if (!inOrder)
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
  LogFigures figures;
  figures.callers = std::move(reader.names);
  for (auto& [key, row] : rows) {
    if (!figures.days.empty() && figures.days.back().day == key.first)
      joinDayState(figures.days.back(), figures.callers, row, figures.callers);
    else
      figures.days.push_back(std::move(row));
  }
  return figures;
}
