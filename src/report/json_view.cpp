/*
 * Lays out a report as one JSON document. jsonReport writes the head and the nodes, then one
 * object for each series, which seriesView fills with the views the options ask for. The figures
 * come from helpers such as summarize, dayRows and topCallers, and the functions here turn them
 * into members; day and period records share putRecordNumbers and putExtras. The ordered_json type
 * keeps members as they were inserted, so the order of the assignments is the order in the output.
 * A figure that cannot be given is written as null.
 */
#include "report/json_view.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "core/version.h"
#include "log/day_fields.h"
#include "report/month_pace.h"
#include "report/period_change.h"
#include "report/report_text.h"

namespace {

using Json = nlohmann::ordered_json;

std::string clock(ClockTime time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", time.hour, time.minute);
  return text;
}

// The caller is an index into report.callers.names and is not checked here, so it has to come from
// the same report.
std::string nameOf(const Report& report, std::uint32_t caller) {
  return shownText(report.callers.names[caller], TextForm::utf8);
}

// Taking the array by reference keeps its length in the type: an array of another length does not
// compile, and the element at index h is always hour h.
Json hoursOf(const std::int64_t (&hours)[hoursPerDay]) {
  Json list = Json::array();
  for (std::int64_t value : hours)
    list.push_back(value);
  return list;
}

// The keys are the speeds as text, since JSON allows no numbers as keys. Only speeds in the list
// appear, unlike the by-speed field of putRecordNumbers, which has a member for each speed of the
// table even when its count is 0.
Json speedsOf(const std::vector<SpeedTotal>& speeds) {
  Json object = Json::object();
  for (const SpeedTotal& entry : speeds)
    object[std::to_string(entry.speed)] = entry.calls;
  return object;
}

Json longestOf(const Report& report, const LongestSession& longest, bool withDay) {
  // Zero minutes stand for no session at all, so the result is null and the other members of
  // longest are not read.
  if (longest.minutes == 0)
    return nullptr;
  Json session = Json::object();
  // A day record has its own date already and passes false; a longer period needs the date to tell
  // which of its days had the session.
  if (withDay)
    session["date"] = isoDay(longest.day);
  session["node"] = longest.node;
  session["caller"] = nameOf(report, longest.caller);
  session["login"] = clock(longest.login);
  session["minutes"] = longest.minutes;
  return session;
}

// The daily record's numbers under its own names, the busy share as the
// period has it (null without a complete day).
void putRecordNumbers(Json& record, const Series& series, const PeriodFigures& period) {
  const Totals& totals = period.totals;
  std::optional<std::int64_t> busy = busyShare(series, period);
  for (const DayField& field : dayFields) {
    if (field.bySpeed != nullptr) {
      Json speeds = Json::object();
      for (int i = 0; i < connectSpeedCount; ++i)
        speeds[std::to_string(ConnectSpeedTable[i])] = totals.values[speedValueIndex(i)];
      record[field.name] = speeds;
    } else if (field.counter == &DayStatistics::busyPercent) {
      // A share cannot be added up as counters are: days at 20 and 40 percent do not make a period
      // at 60. The value therefore comes from busyShare and not from totals. Both branches are
      // spelled as Json because the conditional operator needs one common type.
      record[field.name] = busy ? Json(*busy) : Json(nullptr);
    } else {
      record[field.name] = totals.values[dayValueIndex(field.counter)];
    }
  }
}

// Called after putRecordNumbers, so that these members follow the daily record's own fields in the
// output.
void putExtras(Json& record, const Report& report, const Totals& totals, bool withDay) {
  record["calls"] = totals.calls;
  record["callsWithoutSpeed"] = totals.callsWithoutSpeed;
  record["callsBySpeed"] = speedsOf(totals.callsBySpeed);
  record["callsByHour"] = hoursOf(totals.callsByHour);
  record["minutesByHour"] = hoursOf(totals.minutesByHour);
  record["longestSession"] = longestOf(report, totals.longest, withDay);
}

const SeriesDay* dayOf(const Series& series, int day) {
  for (const SeriesDay& entry : series.days) {
    if (entry.day == day)
      return &entry;
  }
  return nullptr;
}

// The change of the period's minutes on the period before; null without one.
Json changeOf(const Report& report, const Series& series, PeriodKind kind,
              const PeriodFigures& period) {
  // The period before is found from the kind and the first day of the span, so kind has to fit the
  // row: a week's row with the kind for months would be compared with the wrong stretch of days.
  std::optional<std::int64_t> change =
      changeOnPeriodBefore(series, report.range, kind, period.span.first);
  return change ? Json(*change) : Json(nullptr);
}

Json dayRecord(const Report& report, const Series& series, const PeriodFigures& day,
               PeriodKind kind) {
  Json record = Json::object();
  record["date"] = isoDay(day.span.first);
  putRecordNumbers(record, series, day);
  // PeriodFigures gives the numbers but the new users' names are taken from the series' own entry.
  // A day without an entry keeps both lists empty, so the two members are arrays in every day
  // record and never null.
  const SeriesDay* entry = dayOf(series, day.span.first);
  Json names = Json::array();
  Json all = Json::array();
  if (entry != nullptr) {
    for (const std::string& name : entry->newUserNames)
      names.push_back(shownText(name, TextForm::utf8));
    for (const NewUser& user : entry->newUsers)
      all.push_back(shownText(user.name, TextForm::utf8));
  }
  record[newUserNamesField] = names;
  putExtras(record, report, day.totals, false);
  record["allNewUserNames"] = all;
  record["soFar"] = day.soFar;
  record["changePercent"] = changeOf(report, series, kind, day);
  return record;
}

Json periodRecord(const Report& report, const Series& series, const PeriodFigures& period,
                  PeriodKind kind) {
  Json record = Json::object();
  record["period"] = period.label;
  // An empty span has no first or last day to name, so both ends become null while the numbers are
  // still written.
  record["begin"] = isEmpty(period.span) ? Json(nullptr) : Json(isoDay(period.span.first));
  record["end"] = isEmpty(period.span) ? Json(nullptr) : Json(isoDay(period.span.last));
  record["days"] = period.days;
  putRecordNumbers(record, series, period);
  putExtras(record, report, period.totals, true);
  record["soFar"] = period.soFar;
  record["changePercent"] = changeOf(report, series, kind, period);
  return record;
}

Json periodList(const Report& report, const Series& series, const std::vector<PeriodFigures>& rows,
                View view) {
  // The rows of the top view are single days as well, so they take the shape of day records, with
  // date and names, instead of begin and end.
  bool days = view == View::days || view == View::top;
  // An empty label will do here, as all rows of such a view are of one kind; in the summary the
  // kind differs from period to period and summaryOf passes each label.
  PeriodKind kind = periodKindOf(view, "");
  Json list = Json::array();
  for (const PeriodFigures& row : rows)
    list.push_back(days ? dayRecord(report, series, row, kind)
                        : periodRecord(report, series, row, kind));
  return list;
}

Json summaryOf(const Report& report, const Series& series) {
  Summary summary = summarize(series, report.range, report.today);
  Json periods = Json::object();
  // The label serves twice, as the key in this object and as the "period" member inside the
  // record.
  for (const PeriodFigures& period : summary.periods)
    periods[period.label] =
        periodRecord(report, series, period, periodKindOf(View::summary, period.label));
  const Records& records = summary.records;
  Json busiest = Json::object();
  // Braces holding only pairs that start with a string become an object in this JSON library, not
  // an array of arrays; the records below are built the same way.
  busiest["byMinutes"] = !isEmpty(records.byMinutes.span)
                             ? Json{{"date", records.byMinutes.label},
                                    {"onlineMinutes", totalOf(records.byMinutes.totals,
                                                              &DayStatistics::onlineMinutes)}}
                             : Json(nullptr);
  busiest["byCalls"] =
      !isEmpty(records.byCalls.span)
          ? Json{{"date", records.byCalls.label}, {"calls", records.byCalls.totals.calls}}
          : Json(nullptr);
  busiest["longestSession"] = longestOf(report, records.longest, true);
  MonthPace pace = monthPace(series, report.range, report.today);
  // The estimate stays null until the month has a complete day, as there is nothing to project
  // from before that. Even then its changePercent can be null on its own.
  Json estimate = nullptr;
  if (pace.completeDays > 0)
    estimate =
        Json{{"completeDays", pace.completeDays},
             {"monthDays", pace.monthDays},
             {"onlineMinutes", pace.minutes},
             {"calls", pace.calls},
             {"changePercent", pace.changePercent ? Json(*pace.changePercent) : Json(nullptr)}};
  return Json{{"periods", periods}, {"records", busiest}, {"thisMonthEstimate", estimate}};
}

Json hoursView(const Series& series, DaySpan span) {
  // The whole span is summed as a single period; its label is never shown and so is left empty.
  PeriodFigures all = sumPeriod(series, "", span);
  Json hours = Json::array();
  // Each hour gets an entry, also one without calls, so the list has the same length for any span.
  for (int h = 0; h < hoursPerDay; ++h)
    hours.push_back(Json{{"hour", h},
                         {"calls", all.totals.callsByHour[h]},
                         {"minutes", all.totals.minutesByHour[h]}});
  return hours;
}

Json callersView(const Report& report, const Series& series, DaySpan span) {
  const ReportOptions& options = report.options;
  Json list = Json::array();
  for (const CallerTotal& caller :
       topCallers(series, report.callers, span, options.by, options.topCallers)) {
    Json entry{{"name", nameOf(report, caller.caller)}};
    // callerFields and caller.figures run in parallel: the name at index i belongs to the figure
    // at index i, and a change to the order of one has to be made in the other.
    for (int i = 0; i < callerFieldCount; ++i)
      entry[callerFields[i].name] = caller.figures[static_cast<std::size_t>(i)];
    list.push_back(entry);
  }
  return Json{{"by", sortKeyName(options.by)}, {"callers", list}};
}

// The list covers all nodes that the series holds, which is why each entry names its node.
Json newUsersView(const Series& series, DaySpan span) {
  Json list = Json::array();
  for (const DatedNewUser& user : newUsersOf(series, span))
    list.push_back(Json{{"date", isoDay(user.day)},
                        {"node", user.user.node},
                        {"name", shownText(user.user.name, TextForm::utf8)}});
  return list;
}

// Speed and minutes are null when the log did not give them, so that a call of 0 minutes can be
// told from one without a logout.
Json lastCallersView(const Report& report) {
  Json list = Json::array();
  for (const LastCall& call : report.lastCalls)
    list.push_back(Json{{"date", isoDay(call.day)},
                        {"time", loginTimeText(call)},
                        {"node", call.node},
                        {"caller", shownText(call.name, TextForm::utf8)},
                        {"speed", call.hasSpeed ? Json(call.speed) : Json(nullptr)},
                        {"minutes", call.loggedOut ? Json(call.minutes) : Json(nullptr)}});
  return list;
}

Json spanOf(DaySpan span) {
  return Json{{"begin", isoDay(span.first)}, {"end", isoDay(span.last)}};
}

Json seriesView(const Report& report, const Series& series) {
  Json out = Json::object();
  out["name"] = series.label;
  out["wholeBbs"] = series.wholeBbs;
  out["nodes"] = series.nodes;
  out["openHours"] = series.openHours;
  const ReportOptions& options = report.options;
  // Views come out in the order the options list them, and one that was not asked for has no
  // member at all. A view listed twice is assigned again under the same key and appears once.
  for (View view : options.views) {
    DaySpan span = viewSpan(report, view);
    switch (view) {
      case View::summary:
        // The summary has no "span" member beside it, because its periods each carry their own
        // begin and end.
        out["summary"] = summaryOf(report, series);
        break;
      case View::days:
        out["days"] = Json{{"span", spanOf(span)},
                           {"days", periodList(report, series, dayRows(series, span), View::days)}};
        break;
      case View::weeks:
        out["weeks"] =
            Json{{"span", spanOf(span)},
                 {"weeks", periodList(report, series, weekRows(series, span), View::weeks)}};
        break;
      case View::months:
        out["months"] =
            Json{{"span", spanOf(span)},
                 {"months", periodList(report, series, monthRows(series, span), View::months)}};
        break;
      case View::years:
        out["years"] =
            Json{{"span", spanOf(span)},
                 {"years", periodList(report, series, yearRows(series, span), View::years)}};
        break;
      case View::top:
        out["top"] = Json{
            {"by", sortKeyName(options.by)},
            {"span", spanOf(span)},
            {"days", periodList(report, series, topDays(series, span, options.by, options.topDays),
                                View::top)}};
        break;
      case View::hours:
        out["hours"] = Json{{"span", spanOf(span)}, {"hours", hoursView(series, span)}};
        break;
      // The braces give the local variable its own scope; without them the later case labels would
      // jump past its initialization, which C++ does not allow.
      case View::callers: {
        Json callers = callersView(report, series, span);
        callers["span"] = spanOf(span);
        out["callers"] = callers;
        break;
      }
      case View::newUsers:
        out["newUsers"] = Json{{"span", spanOf(span)}, {"newUsers", newUsersView(series, span)}};
        break;
      case View::lastCallers:
        break;  // once for the whole report, besides the series
    }
  }
  return out;
}

}  // namespace

std::string jsonReport(const Report& report) {
  Json document = Json::object();
  document["kelbroReport"] = jsonShapeVersion;
  document["version"] = KELBRO_VERSION;
  document["today"] = isoDay(report.today);
  document["begin"] = isoDay(report.range.first);
  document["end"] = isoDay(report.range.last);
  // These names go in as the report holds them, without shownText, unlike the callers' names from
  // the log.
  Json leftOut = Json::array();
  for (const std::string& name : report.leftOut)
    leftOut.push_back(name);
  document["leftOut"] = leftOut;
  Json nodes = Json::array();
  for (const NodeSource& node : report.nodes)
    nodes.push_back(Json{{"node", node.config.nodeNumber},
                         {"configuration", node.configPath},
                         {"log", node.logPath},
                         {"openHours", static_cast<int>(node.config.openHours)}});
  document["nodes"] = nodes;
  Json series = Json::array();
  for (const Series& one : report.series)
    series.push_back(seriesView(report, one));
  document["series"] = series;
  // The list is taken from report.lastCalls and belongs to no single series, so it stands at the
  // top level, and only when that view was asked for.
  if (wants(report.options, View::lastCallers))
    document["lastCallers"] = lastCallersView(report);
  // Names and paths may hold bytes that are no UTF-8: each becomes U+FFFD.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
