#include "store/store_lists.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>

#include "figures/day_values.h"
#include "store/store_schema.h"

namespace {

// The views read an element with json_extract rather than the ->> operator:
// a sqlite3 older than 3.38 cannot parse ->>, and a view it cannot parse
// makes it refuse every table of the store, the days too.
std::string element(int at) { return "json_extract(e.value, '$[" + std::to_string(at) + "]')"; }

std::string callerFieldsSql() {
  std::string fields = element(0) + " AS caller";
  int at = 1;
  for (const CallerField& field : callerFields)
    fields += ", " + element(at++) + " AS " + field.name;
  return fields;
}

}  // namespace

std::string jsonString(const std::string& name) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + '"';
}

namespace {

// A list's text written straight into its string: room for the most it
// can take is made at once, each piece put at the end without a check of
// its own, and the string cut to what was written.  Written piece by piece
// with +=, the lists of a first import cost more than its inserts.
class ListText {
 public:
  explicit ListText(std::size_t most) {
    text_.resize(most + 2);
    at_ = text_.data();
    *at_++ = '[';
  }
  // Before each element: a comma after the first.
  void next() {
    if (at_ != text_.data() + 1)
      *at_++ = ',';
  }
  void put(char c) { *at_++ = c; }
  void put(std::string_view bytes) {
    std::memcpy(at_, bytes.data(), bytes.size());
    at_ += bytes.size();
  }
  // Most figures are a single digit.  Every figure is of 32 bits.
  void number(std::int32_t n) {
    if (n >= 0 && n < 10)
      *at_++ = static_cast<char>('0' + n);
    else
      at_ = std::to_chars(at_, at_ + numberRoom - 1, n).ptr;
  }
  void number(std::uint32_t n) {
    if (n < 10)
      *at_++ = static_cast<char>('0' + n);
    else
      at_ = std::to_chars(at_, at_ + numberRoom - 1, n).ptr;
  }
  std::string finish() {
    *at_++ = ']';
    text_.resize(static_cast<std::size_t>(at_ - text_.data()));
    return std::move(text_);
  }

  // The most bytes a number takes ("-2147483648"), with the comma or
  // bracket after it.
  static constexpr std::size_t numberRoom = 12;

 private:
  std::string text_;
  char* at_;
};

std::string speedsText(const DayFigures& f) {
  // The scan keeps them ascending by speed; a store's own rows may not.
  std::vector<SpeedCalls> sorted;
  const std::vector<SpeedCalls>* speeds = &f.callsBySpeed;
  auto bySpeed = [](const SpeedCalls& a, const SpeedCalls& b) { return a.speed < b.speed; };
  if (!std::is_sorted(speeds->begin(), speeds->end(), bySpeed)) {
    sorted = f.callsBySpeed;
    std::sort(sorted.begin(), sorted.end(), bySpeed);
    speeds = &sorted;
  }
  ListText out(speeds->size() * (2 * ListText::numberRoom + 2));
  for (const SpeedCalls& speed : *speeds) {
    out.next();
    out.put('[');
    out.number(speed.speed);
    out.put(',');
    out.number(speed.calls);
    out.put(']');
  }
  return out.finish();
}

std::string hoursText(const DayFigures& f) {
  ListText out(hoursPerDay * (3 * ListText::numberRoom + 2));
  for (int hour = 0; hour < hoursPerDay; ++hour) {
    if (f.callsByHour[hour] == 0 && f.minutesByHour[hour] == 0)
      continue;
    out.next();
    out.put('[');
    out.number(hour);
    out.put(',');
    out.number(f.callsByHour[hour]);
    out.put(',');
    out.number(f.minutesByHour[hour]);
    out.put(']');
  }
  return out.finish();
}

// The places of a day's callers in the order of their names: each
// caller's rank among all (by the number `numberAt` gives for a place) and
// its place, as one key.
template <class NumberAt>
std::vector<std::uint64_t> byName(const std::vector<std::uint32_t>& rankOfName, std::size_t count,
                                  NumberAt numberAt) {
  std::vector<std::uint64_t> order(count);
  for (std::size_t i = 0; i < count; ++i)
    order[i] = static_cast<std::uint64_t>(rankOfName[numberAt(i)]) << 32 | i;
  std::sort(order.begin(), order.end());
  return order;
}

std::size_t placeOf(std::uint64_t key) { return static_cast<std::size_t>(key & 0xffffffffu); }

std::string callersText(const DayFigures& f, const std::vector<std::string>& quoted,
                        const std::vector<std::uint32_t>& rankOfName) {
  std::vector<std::uint64_t> order =
      byName(rankOfName, f.callers.size(), [&](std::size_t i) { return f.callers[i].caller; });
  std::size_t most = 0;
  for (const CallerDay& caller : f.callers)
    most += quoted[caller.caller].size() + std::size(callerFields) * ListText::numberRoom + 3;
  ListText out(most);
  for (std::uint64_t key : order) {
    const CallerDay& caller = f.callers[placeOf(key)];
    out.next();
    out.put('[');
    out.put(quoted[caller.caller]);
    for (const CallerField& field : callerFields) {
      out.put(',');
      out.number(caller.figures.*field.member);
    }
    out.put(']');
  }
  return out.finish();
}

std::string newUsersText(const DayFigures& f) {
  std::vector<std::string> names;
  std::size_t most = 0;
  for (const std::string& name : f.newUserNames)
    most += names.emplace_back(jsonString(name)).size() + 1;
  ListText out(most);
  for (const std::string& name : names) {
    out.next();
    out.put(name);
  }
  return out.finish();
}

// The day values' names as the left-out list writes them.
const std::vector<std::string>& quotedValueNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> quoted;
    for (int k = 0; k < dayValueCount; ++k)
      quoted.push_back(jsonString(dayValueColumns()[k]));
    return quoted;
  }();
  return names;
}

std::string leftOutText(const DayFigures& f) {
  const std::vector<std::string>& names = quotedValueNames();
  std::size_t most = 0;
  for (int k : valuesByName())
    most += f.leftOutValues[k] == 0 ? 0 : names[k].size() + ListText::numberRoom + 3;
  ListText out(most);
  for (int k : valuesByName()) {
    if (f.leftOutValues[k] == 0)
      continue;
    out.next();
    out.put('[');
    out.put(names[k]);
    out.put(',');
    out.number(f.leftOutValues[k]);
    out.put(']');
  }
  return out.finish();
}

std::string leftOutCallersText(const DayFigures& f, const std::vector<std::string>& quoted,
                               const std::vector<std::uint32_t>& rankOfName) {
  std::vector<std::uint64_t> order = byName(rankOfName, f.leftOutCallers.size(),
                                            [&](std::size_t i) { return f.leftOutCallers[i]; });
  std::size_t most = 0;
  for (std::uint32_t caller : f.leftOutCallers)
    most += quoted[caller].size() + 1;
  ListText out(most);
  for (std::uint64_t key : order) {
    out.next();
    out.put(quoted[f.leftOutCallers[placeOf(key)]]);
  }
  return out.finish();
}

}  // namespace

const std::array<DayListView, dayListCount> dayListViews = {{
    {"day_speeds", "speeds",
     "json_extract(e.value, '$[0]') AS speed, json_extract(e.value, '$[1]') AS calls"},
    {"day_hours", "hours",
     "json_extract(e.value, '$[0]') AS hour, json_extract(e.value, '$[1]') AS calls, "
     "json_extract(e.value, '$[2]') AS minutes"},
    {"day_callers", "callers", nullptr},
    {"day_new_users", "new_users", "e.key AS position, e.value AS name"},
    {"day_left_out", "left_out",
     "json_extract(e.value, '$[0]') AS value, json_extract(e.value, '$[1]') AS amount"},
    {"day_left_out_callers", "left_out_callers", "e.value AS caller"},
}};

DayListTexts dayListTexts(const DayFigures& figures, const std::vector<std::string>& quoted,
                          const std::vector<std::uint32_t>& rankOfName) {
  return {
      speedsText(figures),   hoursText(figures),   callersText(figures, quoted, rankOfName),
      newUsersText(figures), leftOutText(figures), leftOutCallersText(figures, quoted, rankOfName)};
}

const std::vector<int>& valuesByName() {
  static const std::vector<int> order = [] {
    std::vector<int> values(dayValueCount);
    for (int k = 0; k < dayValueCount; ++k)
      values[k] = k;
    std::sort(values.begin(), values.end(),
              [](int a, int b) { return dayValueColumns()[a] < dayValueColumns()[b]; });
    return values;
  }();
  return order;
}

std::string dayListColumnsSql() {
  std::string sql;
  for (const DayListView& list : dayListViews)
    sql += std::string("ALTER TABLE days ADD COLUMN ") + list.column +
           " TEXT NOT NULL DEFAULT '[]';\n";
  return sql;
}

std::string dayListViewsSql() {
  std::string sql;
  for (const DayListView& list : dayListViews)
    sql += std::string("CREATE VIEW ") + list.view +
           " AS SELECT d.source AS source, d.date AS date, " +
           (list.fields != nullptr ? list.fields : callerFieldsSql()) +
           " FROM days AS d, json_each(d." + list.column + ") AS e;\n";
  return sql;
}
