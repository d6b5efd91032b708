#include "store/store_rows.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/calendar.h"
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
  StoreStatement day, speed, hour, caller, newUser, leftOut, leftOutCaller;
  explicit DayInserts(sqlite3* db)
      : day(db, dayInsert()),
        speed(db, "INSERT INTO day_speeds VALUES (?, ?, ?, ?)"),
        hour(db, "INSERT INTO day_hours VALUES (?, ?, ?, ?, ?)"),
        caller(db, "INSERT INTO day_callers VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        newUser(db, "INSERT INTO day_new_users VALUES (?, ?, ?, ?)"),
        leftOut(db, "INSERT INTO day_left_out VALUES (?, ?, ?, ?)"),
        leftOutCaller(db, "INSERT INTO day_left_out_callers VALUES (?, ?, ?)") {}
};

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
  bool callers = true;                           // whether each day's callers are read too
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
  // Most of the store's rows are callers', and most views show none.
  if (reader.callers)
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
  RowReader reader{db,
                   "source IN (SELECT source FROM sources WHERE node = ?1) AND date BETWEEN ?2 "
                   "AND ?3",
                   node, storeDate(first), storeDate(last)};
  reader.callers = callers;
  // The sources in the order of their first days.
  StoreStatement sources(db,
                         "SELECT source FROM days WHERE source IN (SELECT source FROM sources "
                         "WHERE node = ?) GROUP BY source ORDER BY min(date), source");
  sources.bind(1, node);
  while (sources.step())
    reader.rankOfSource.emplace(sources.integer(0), static_cast<int>(reader.rankOfSource.size()));
  readRange(reader);
  LogFigures figures;
  figures.callers = std::move(reader.names);
  for (auto& [key, row] : reader.rows) {
    if (!figures.days.empty() && figures.days.back().day == key.first)
      joinDayState(figures.days.back(), figures.callers, row.figures, figures.callers);
    else
      figures.days.push_back(std::move(row.figures));
  }
  return figures;
}
