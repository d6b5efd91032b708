/*
 * Finds which of the names to leave out occur in the report, and how the log spells them.
 * namesInLogs widens the typed names with their code page 437 bytes for the scan. Afterwards
 * unmatchedLeftOut compares the keys of report.leftOut with those of the left-out callers held in
 * the series, while leftOutAsLogged and leftOutList give the names for showing.
 */
#include "report/exclusion.h"

#include <algorithm>
#include <unordered_set>

#include "figures/caller_name.h"
#include "report/code_page_437.h"

namespace {

// A name as the log may hold it: its bytes, or the code page 437 bytes of
// its UTF-8, in either case.
std::vector<std::string> keysOf(const std::string& name) {
  std::vector<std::string> keys{callerNameKey(name)};
  std::string bytes;
  if (utf8ToCodePage437(name, bytes) && bytes != name)
    keys.push_back(callerNameKey(bytes));
  return keys;
}

// The keys of the left-out callers who logged in on a day of the range.
std::unordered_set<std::string> keysMet(const Report& report) {
  std::unordered_set<std::string> met;
  for (const Series& series : report.series) {
    // Only series of single nodes are asked; a match on one of them is enough.
    if (series.wholeBbs)
      continue;
    // The earlier callers are one list without days, so a range that begins before earlier.until
    // takes them all.
    if (report.range.first < series.earlier.until) {
      for (std::uint32_t caller : series.earlier.leftOutCallers)
        met.insert(callerNameKey(report.callers.names[caller]));
    }
    for (const SeriesDay& day : series.days) {
      // Days before earlier.until are answered for by the list above: with until at 110 and a
      // range of 100 to 130, this loop takes 110 to 130.
      if (day.day < std::max(report.range.first, series.earlier.until) ||
          day.day > report.range.last)
        continue;
      for (std::uint32_t caller : day.leftOutCallers)
        met.insert(callerNameKey(report.callers.names[caller]));
    }
  }
  return met;
}

}  // namespace

std::vector<std::string> namesInLogs(const std::vector<std::string>& names) {
  std::vector<std::string> inLogs = names;
  for (const std::string& name : names) {
    std::string bytes;
    // A plain ASCII name converts to itself and is not listed twice.
    if (utf8ToCodePage437(name, bytes) && bytes != name)
      inLogs.push_back(bytes);
  }
  return inLogs;
}

std::vector<std::string> leftOutAsLogged(const Report& report) {
  std::vector<std::string> names;
  for (const std::string& name : report.leftOut) {
    std::string bytes;
    names.push_back(utf8ToCodePage437(name, bytes) ? bytes : name);
  }
  return names;
}

std::string leftOutList(const Report& report, std::string (*shown)(const std::string& bytes)) {
  std::string list;
  for (const std::string& name : leftOutAsLogged(report))
    list += (list.empty() ? "" : ", ") + shown(name);
  return list;
}

std::vector<std::string> unmatchedLeftOut(const Report& report) {
  std::unordered_set<std::string> met = keysMet(report);
  std::vector<std::string> unmatched;
  for (const std::string& name : report.leftOut) {
    bool found = false;
    for (const std::string& key : keysOf(name))
      found = found || met.count(key) != 0;
    if (!found)
      unmatched.push_back(name);
  }
  return unmatched;
}
