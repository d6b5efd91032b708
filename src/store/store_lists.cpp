#include "store/store_lists.h"

#include <algorithm>
#include <charconv>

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

void addNumber(std::string& out, std::int64_t number) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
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

void addName(std::string& out, const std::string& name) { out += jsonString(name); }

// Opens an element of a list, after a comma if another came before.
void open(std::string& out) { out += out.size() > 1 ? ",[" : "["; }

std::string speedsText(const DayFigures& f) {
  std::vector<SpeedCalls> speeds = f.callsBySpeed;
  std::sort(speeds.begin(), speeds.end(),
            [](const SpeedCalls& a, const SpeedCalls& b) { return a.speed < b.speed; });
  std::string out = "[";
  for (const SpeedCalls& speed : speeds) {
    open(out);
    addNumber(out, speed.speed);
    out += ',';
    addNumber(out, speed.calls);
    out += ']';
  }
  return out + "]";
}

std::string hoursText(const DayFigures& f) {
  std::string out = "[";
  for (int hour = 0; hour < hoursPerDay; ++hour) {
    if (f.callsByHour[hour] == 0 && f.minutesByHour[hour] == 0)
      continue;
    open(out);
    addNumber(out, hour);
    out += ',';
    addNumber(out, f.callsByHour[hour]);
    out += ',';
    addNumber(out, f.minutesByHour[hour]);
    out += ']';
  }
  return out + "]";
}

std::string callersText(const DayFigures& f, const std::vector<std::string>& quoted,
                        const std::vector<std::uint32_t>& rankOfName) {
  std::vector<const CallerDay*> order;
  order.reserve(f.callers.size());
  for (const CallerDay& caller : f.callers)
    order.push_back(&caller);
  std::sort(order.begin(), order.end(), [&](const CallerDay* a, const CallerDay* b) {
    return rankOfName[a->caller] < rankOfName[b->caller];
  });
  std::string out = "[";
  out.reserve(order.size() * 40);
  for (const CallerDay* caller : order) {
    open(out);
    out += quoted[caller->caller];
    for (const CallerField& field : callerFields) {
      out += ',';
      addNumber(out, caller->figures.*field.member);
    }
    out += ']';
  }
  return out + "]";
}

std::string newUsersText(const DayFigures& f) {
  std::string out = "[";
  for (const std::string& name : f.newUserNames) {
    if (out.size() > 1)
      out += ',';
    addName(out, name);
  }
  return out + "]";
}

std::string leftOutText(const DayFigures& f) {
  std::string out = "[";
  for (int k : valuesByName()) {
    if (f.leftOutValues[k] == 0)
      continue;
    open(out);
    addName(out, dayValueColumns()[k]);
    out += ',';
    addNumber(out, f.leftOutValues[k]);
    out += ']';
  }
  return out + "]";
}

std::string leftOutCallersText(const DayFigures& f, const std::vector<std::string>& quoted,
                               const std::vector<std::uint32_t>& rankOfName) {
  std::vector<std::uint32_t> order = f.leftOutCallers;
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return rankOfName[a] < rankOfName[b]; });
  std::string out = "[";
  for (std::uint32_t caller : order) {
    if (out.size() > 1)
      out += ',';
    out += quoted[caller];
  }
  return out + "]";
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
