#include "store/store_rows.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/calendar.h"
#include "figures/day_state.h"
#include "figures/day_values.h"
#include "platform/task_threads.h"
#include "store/store_db.h"
#include "store/store_insert.h"
#include "store/store_lists.h"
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

constexpr std::uint32_t unnamed = 0xffffffffu;

// The day alone, with the names it uses numbered anew in the order it
// first names them: each day's pack reads without the others.  `number`
// holds `unnamed` for each of `names`, and is left so: one table serves
// every day of a write, rather than one made for each day.
DayStates dayAlone(const DayState& day, const std::vector<std::string>& names,
                   std::vector<std::uint32_t>& number) {
  DayStates alone{{day}, {}};
  alone.callers.reserve(day.figures.callers.size() + day.figures.leftOutCallers.size() + 2);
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
  auto forget = [&](std::uint32_t caller) { number[caller] = unnamed; };
  for (const CallerDay& entry : day.figures.callers)
    forget(entry.caller);
  for (std::uint32_t caller : day.figures.leftOutCallers)
    forget(caller);
  if (day.figures.longestSession.minutes > 0)
    forget(day.figures.longestSession.caller);
  if (day.loginCaller >= 0)
    forget(static_cast<std::uint32_t>(day.loginCaller));
  return alone;
}

std::string packAlone(const DayState& day, const std::vector<std::string>& names,
                      std::vector<std::uint32_t>& number) {
  return encodeDayStates(dayAlone(day, names, number));
}

// A source's days as they are written, with what the rows of every table
// take from them.  Each table is written whole, in the order of its key
// (source, date, then its own columns), so that its rows are appended.
struct DaysToWrite {
  DaysToWrite(std::int64_t source, const DayStates& days) : source(source), days(days) {
    for (const DayState& day : days.days)
      dates.push_back(storeDate(day.figures.day));
    last = dates.size();
    // Texts sort in SQLite by their bytes, as std::string compares them.
    std::vector<std::uint32_t> sorted(days.callers.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
      sorted[i] = static_cast<std::uint32_t>(i);
    std::sort(sorted.begin(), sorted.end(),
              [&](std::uint32_t a, std::uint32_t b) { return days.callers[a] < days.callers[b]; });
    rankOfName.resize(sorted.size());
    for (std::size_t rank = 0; rank < sorted.size(); ++rank)
      rankOfName[sorted[rank]] = static_cast<std::uint32_t>(rank);
    quoted.reserve(days.callers.size());
    for (const std::string& name : days.callers)
      quoted.push_back(jsonString(name));
  }

  std::int64_t source;
  const DayStates& days;
  std::size_t first = 0, last = 0;        // the stretch of days written now
  std::vector<std::string> dates;         // of each day, as the rows hold it
  std::vector<std::uint32_t> rankOfName;  // of each caller's name among all
  std::vector<std::string> quoted;        // each name as the lists write it
};

// The days' rows, each with its lists (`lists`, from the stretch's first
// day on).
void insertDays(sqlite3* db, const DaysToWrite& write, const std::vector<DayListTexts>& lists) {
  std::string columns = "source, date";
  for (const std::string& column : dayValueColumns())
    columns += ", " + column;
  for (const DayListView& list : dayListViews)
    columns += std::string(", ") + list.column;
  RowInsert row(db,
                "INSERT OR FAIL INTO days (" + columns +
                    ", calls, calls_without_speed, login_time, login_caller, longest_minutes, "
                    "longest_caller, longest_login)",
                2 + dayValueCount + static_cast<int>(dayListCount) + 7);
  const std::vector<std::string>& names = write.days.callers;
  for (std::size_t i = write.first; i < write.last; ++i) {
    const DayState& day = write.days.days[i];
    const DayFigures& figures = day.figures;
    row.add(write.source).add(write.dates[i]);
    for (int k = 0; k < dayValueCount; ++k)
      row.add(figures.values[k]);
    for (const std::string& list : lists[i - write.first])
      row.add(list);
    row.add(figures.calls).add(figures.callsWithoutSpeed);
    if (day.haveLogin)
      row.addCopy(clockText(day.loginTime));
    else
      row.addNull();
    if (day.loginCaller >= 0)
      row.add(names[day.loginCaller]);
    else
      row.addNull();
    const Session& longest = figures.longestSession;
    row.add(longest.minutes);
    if (longest.minutes > 0)
      row.add(names[longest.caller]).addCopy(clockText(longest.login));
    else
      row.addNull().addNull();
    row.endRow();
  }
  row.finish();
}

void insertPacks(sqlite3* db, const DaysToWrite& write, const std::vector<std::string>& packs) {
  RowInsert insert(db, "INSERT OR FAIL INTO day_packs", 3);
  for (std::size_t i = 0; i < packs.size(); ++i)
    insert.add(write.source).add(write.dates[write.first + i]).addBlob(packs[i]).endRow();
  insert.finish();
}

// Removes the rows the source holds for the days about to be written: only
// for the days it holds (none, for a log read the first time), each
// table's delete made once.
void removeHeldDays(sqlite3* db, const DaysToWrite& write) {
  StoreStatement held(db, "SELECT date FROM days WHERE source = ? AND date BETWEEN ? AND ?");
  held.bind(1, write.source).bind(2, write.dates.front()).bind(3, write.dates.back());
  std::vector<std::string> dates;
  while (held.step())
    dates.push_back(held.text(0));
  std::vector<std::string> kept;
  std::set_intersection(dates.begin(), dates.end(), write.dates.begin(), write.dates.end(),
                        std::back_inserter(kept));
  if (kept.empty())
    return;
  std::deque<StoreStatement> deletes;
  for (const char* table : dayTables)
    deletes.emplace_back(db,
                         std::string("DELETE FROM ") + table + " WHERE source = ? AND date = ?");
  for (const std::string& date : kept)
    for (StoreStatement& remove : deletes)
      remove.bind(1, write.source).bind(2, date).run();
}

// A stretch of days made ready to be written: each day's lists and pack.
struct StretchMade {
  std::size_t first = 0, last = 0;
  std::vector<DayListTexts> lists;
  std::vector<std::string> packs;
};

// What tells a pack from another: its bytes' hash, and their number.
struct PackMark {
  std::size_t hash;
  std::size_t size;
  bool operator==(const PackMark&) const = default;
};

PackMark markOf(std::string_view pack) {
  return {std::hash<std::string_view>{}(pack), pack.size()};
}

// The days written since the last refresh, with the marks of their packs,
// for one connection: the store's run has one.
struct WrittenSource {
  std::int64_t source;
  DayStates days;
  std::vector<PackMark> marks;  // of each day's pack
};
struct WrittenDays {
  sqlite3* db = nullptr;
  std::deque<WrittenSource> sources;
};
WrittenDays written;

void makeDay(const DaysToWrite& write, StretchMade& made, std::vector<PackMark>& marks,
             std::size_t day, std::vector<std::uint32_t>& number) {
  const DayState& state = write.days.days[day];
  made.lists[day - made.first] = dayListTexts(state.figures, write.quoted, write.rankOfName);
  std::string& pack = made.packs[day - made.first];
  pack = packAlone(state, write.days.callers, number);
  marks[day] = markOf(pack);
}

void insertStretch(sqlite3* db, DaysToWrite& write, const StretchMade& made) {
  write.first = made.first;
  write.last = made.last;
  insertDays(db, write, made.lists);
  insertPacks(db, write, made.packs);
}

// Days written a stretch at a time: the packs of one stretch are held at
// once, not those of a whole log.
constexpr std::size_t daysAtOnce = 1024;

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

std::string packOfDay(const DayState& day, const std::vector<std::string>& names) {
  std::vector<std::uint32_t> number(names.size(), unnamed);
  return packAlone(day, names, number);
}

void writeSourceDays(sqlite3* db, std::int64_t source, DayStates days) {
  if (days.days.empty())
    return;
  std::vector<PackMark> marks(days.days.size());
  DaysToWrite write(source, days);
  removeHeldDays(db, write);
  // Two threads make each stretch's lists and packs, taking the days in
  // turns; one of them first writes the stretch made before, which is the
  // connection's only user until it is done.
  StretchMade made[2];
  std::vector<std::uint32_t> numbers[2];
  for (std::vector<std::uint32_t>& number : numbers)
    number.assign(days.callers.size(), unnamed);
  for (std::size_t first = 0, turn = 0; first < days.days.size(); first += daysAtOnce, ++turn) {
    StretchMade& now = made[turn % 2];
    StretchMade& before = made[(turn + 1) % 2];
    now.first = first;
    now.last = std::min(days.days.size(), first + daysAtOnce);
    now.lists.assign(now.last - now.first, {});
    now.packs.assign(now.last - now.first, {});
    std::atomic<std::size_t> next{now.first};
    std::exception_ptr failed[2];
    runTasksTogether(2, [&](std::size_t task) {
      try {
        if (task == 0 && !before.lists.empty())
          insertStretch(db, write, before);
        for (std::size_t day = next++; day < now.last; day = next++)
          makeDay(write, now, marks, day, numbers[task]);
      } catch (...) {
        failed[task] = std::current_exception();
        next = now.last;
      }
    });
    for (const std::exception_ptr& failure : failed)
      if (failure)
        std::rethrow_exception(failure);
    before.lists.clear();
  }
  for (const StretchMade& stretch : made)
    if (!stretch.lists.empty())
      insertStretch(db, write, stretch);
  if (written.db != db)
    written = WrittenDays{db, {}};
  written.sources.push_back({source, std::move(days), std::move(marks)});
}

WrittenDay writtenDay(sqlite3* db, std::int64_t source, int day, std::string_view pack) {
  if (written.db != db)
    return {nullptr, nullptr};
  // The latest write of the day is the one the store holds, if any.
  for (auto at = written.sources.rbegin(); at != written.sources.rend(); ++at) {
    if (at->source != source)
      continue;
    const std::vector<DayState>& days = at->days.days;
    auto found = std::lower_bound(days.begin(), days.end(), day,
                                  [](const DayState& d, int n) { return d.figures.day < n; });
    if (found == days.end() || found->figures.day != day)
      continue;
    if (at->marks[found - days.begin()] == markOf(pack))
      return {&*found, &at->days.callers};
    return {nullptr, nullptr};
  }
  return {nullptr, nullptr};
}

void forgetWrittenDays() { written = WrittenDays{}; }

void packSourceDays(sqlite3* db) {
  std::vector<std::int64_t> sources;
  StoreStatement select(db, "SELECT DISTINCT source FROM days");
  while (select.step())
    sources.push_back(select.integer(0));
  for (std::int64_t source : sources) {
    DayStates days = readSourceRows(db, source, 0, calendarDayCount - 1);
    DaysToWrite write(source, days);
    write.last = days.days.size();
    std::vector<std::string> packs;
    std::vector<std::uint32_t> number(days.callers.size(), unnamed);
    for (const DayState& day : days.days)
      packs.push_back(packAlone(day, days.callers, number));
    insertPacks(db, write, packs);
  }
}

void listSourceDays(sqlite3* db) {
  std::vector<std::int64_t> sources;
  StoreStatement select(db, "SELECT DISTINCT source FROM days");
  while (select.step())
    sources.push_back(select.integer(0));
  std::string set;
  for (const DayListView& list : dayListViews)
    set += std::string(set.empty() ? "" : ", ") + list.column + " = ?";
  StoreStatement update(db, "UPDATE days SET " + set + " WHERE source = ? AND date = ?");
  for (std::int64_t source : sources) {
    DayStates days = readSourceRows(db, source, 0, calendarDayCount - 1);
    DaysToWrite write(source, days);
    for (std::size_t i = 0; i < days.days.size(); ++i) {
      DayListTexts lists = dayListTexts(days.days[i].figures, write.quoted, write.rankOfName);
      int at = 1;
      for (const std::string& list : lists)
        update.bind(at++, list);
      update.bind(at, source).bind(at + 1, write.dates[i]).run();
    }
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

DayStates readSourceRows(sqlite3* db, std::int64_t source, int first, int last) {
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

DayStates readSourceDays(sqlite3* db, std::int64_t source, int first, int last) {
  StoreStatement packs(db,
                       "SELECT date, figures FROM day_packs WHERE source = ? AND date BETWEEN ? "
                       "AND ? ORDER BY date");
  packs.bind(1, source).bind(2, storeDate(first)).bind(3, storeDate(last));
  PackReader reader{true, {}, {}, {}, {}};
  DayStates days;
  while (packs.step()) {
    int day = storeDayNumber(packs.text(0));
    if (day < 0)
      continue;
    DayState state;
    state.figures = reader.read(packs.blobView(1), day);
    const DayState& packed = reader.pack.days[0];
    state.haveLogin = packed.haveLogin;
    state.loginTime = packed.loginTime;
    if (packed.loginCaller >= 0)
      state.loginCaller = static_cast<std::int32_t>(
          reader.numberOf(static_cast<std::uint32_t>(packed.loginCaller)));
    putInOrder(state.figures, false);
    days.days.push_back(std::move(state));
  }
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
