#include "figures/resume_scan.h"

#include <algorithm>
#include <cerrno>

#include "figures/figure_parts.h"
#include "figures/figure_sums.h"
#include "figures/part_starts.h"
#include "figures/parts_scan.h"
#include "platform/file_system.h"

namespace {

constexpr std::uint32_t unnumbered = ~std::uint32_t{0};

// A stored state as a part the join takes first: a day the join has no
// entry for is taken as it stands, owing nothing.
FigurePart partOf(int day, DayState& state, std::vector<std::string>& names) {
  FigurePart part;
  DayEntry& entry = part.days.emplace_back();
  entry = DayEntry{};
  entry.figures = std::move(state.figures);
  entry.figures.day = day;
  entry.haveLogin = state.haveLogin;
  entry.loginTime = state.loginTime;
  entry.caller = state.haveLogin ? state.loginCaller : -1;
  part.callers = std::move(names);
  return part;
}

// The day's state; the entry's figures are taken, not copied, when the
// join is done with them.
DayState stateOf(DayEntry& entry, bool callersInOrder, bool take) {
  DayState state;
  if (take)
    state.figures = std::move(entry.figures);
  else
    state.figures = entry.figures;
  putInOrder(state.figures, callersInOrder);
  state.haveLogin = entry.haveLogin;
  state.loginTime = entry.loginTime;
  state.loginCaller = entry.haveLogin ? entry.caller : -1;
  return state;
}

// Numbers the callers the days name anew, in the order of their old
// numbers, so that a list holds only the names its days need.
DayStates withOwnCallers(std::vector<DayState> days, const std::vector<std::string>& names) {
  std::vector<std::uint32_t> number(names.size(), unnumbered);
  auto mark = [&](std::uint32_t caller) { number[caller] = 0; };
  for (const DayState& state : days) {
    const DayFigures& f = state.figures;
    for (const CallerDay& entry : f.callers)
      mark(entry.caller);
    for (std::uint32_t caller : f.leftOutCallers)
      mark(caller);
    if (f.longestSession.minutes > 0)
      mark(f.longestSession.caller);
    if (state.haveLogin)
      mark(static_cast<std::uint32_t>(state.loginCaller));
  }
  DayStates out;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (number[k] != unnumbered) {
      number[k] = static_cast<std::uint32_t>(out.callers.size());
      out.callers.push_back(names[k]);
    }
  }
  for (DayState& state : days) {
    DayFigures& f = state.figures;
    for (CallerDay& entry : f.callers)
      entry.caller = number[entry.caller];
    for (std::uint32_t& caller : f.leftOutCallers)
      caller = number[caller];
    if (f.longestSession.minutes > 0)
      f.longestSession.caller = number[f.longestSession.caller];
    if (state.haveLogin)
      state.loginCaller =
          static_cast<std::int32_t>(number[static_cast<std::size_t>(state.loginCaller)]);
  }
  out.days = std::move(days);
  return out;
}

// The days of the parts in [first, last), each once, in calendar order.
std::vector<int> daysOf(std::vector<FigurePart>::const_iterator first,
                        std::vector<FigurePart>::const_iterator last) {
  std::vector<int> days;
  for (; first != last; ++first) {
    const FigurePart& part = *first;
    for (const DayEntry& entry : part.days)
      days.push_back(entry.figures.day);
  }
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  return days;
}

// Joins the states `before` gives onto an empty join.
bool joinBefore(FigureJoin& join, const std::vector<int>& days, const DayBefore& before) {
  for (int day : days) {
    DayState state;
    std::vector<std::string> names;
    if (!before(day, state, names))
      continue;
    if (!dayStateFits(state, names.size()))
      return false;
    FigurePart part = partOf(day, state, names);
    joinFigurePart(join, part);
  }
  return true;
}

// The state of each of `days` in the join as it stands.
std::vector<DayState> statesIn(FigureJoin& join, const std::vector<int>& days, bool take) {
  std::vector<DayState> states;
  states.reserve(days.size());
  for (int day : days) {
    std::int32_t index = join.entryOfDay[static_cast<std::size_t>(day)];
    if (index >= 0) {
      states.push_back(
          stateOf(join.days[static_cast<std::size_t>(index)], join.options.callersInOrder, take));
      continue;
    }
    DayState& none = states.emplace_back();
    none.figures.day = day;
    none.hasBlock = false;
  }
  return states;
}

bool endsInEndByte(int fd, unsigned long long size, bool& failed) {
  if (size == 0)
    return false;
  char last = 0;
  long n = fsReadAt(fd, &last, 1, size - 1);
  failed = failed || n < 0;
  return last == 26;
}

}  // namespace

ScanStatus resumeDayFigures(int fd, unsigned long long begin, const FigureOptions& options,
                            const ScanProgress* progress, const DayBefore& before,
                            ResumedScan& out) {
  FileInfo info;
  if (fsInspectOpen(fd, info) != 0)
    return ScanStatus::readError;
  unsigned long long size = info.size > begin ? info.size - begin : 0;
  PartsPlan plan = partsPlanFor(size);
  if (size >= plan.partBytes)
    return resumeDayFiguresInParts(fd, begin, options, progress, chosenScanMethod(), plan, before,
                                   out);
  // A night's few new bytes are no work to share: a thread started for
  // them, with fresh memory for its buffer and its heap, costs more than
  // their scan.  Bytes the plan would not cut are scanned on this thread
  // (one thread and no progress line to tell meanwhile), and the line is
  // told the end.
  plan.threads = 1;
  ScanStatus status =
      resumeDayFiguresInParts(fd, begin, options, nullptr, chosenScanMethod(), plan, before, out);
  if (status == ScanStatus::ok && progress != nullptr)
    progress->report(progress->context, out.end);
  return status;
}

ScanStatus resumeDayFiguresInParts(int fd, unsigned long long begin, const FigureOptions& options,
                                   const ScanProgress* progress, ScanMethod method,
                                   const PartsPlan& plan, const DayBefore& before,
                                   ResumedScan& out) {
  out = ResumedScan{};
  FileInfo info;
  if (fsInspectOpen(fd, info) != 0)
    return ScanStatus::readError;
  if (info.kind != FileKind::regular || begin > info.size) {
    errno = EINVAL;
    return ScanStatus::readError;
  }
  out.end = info.size;
  bool failed = false;
  out.resumeAt = lastDashesLineIn(fd, begin, out.end, failed);
  out.stopped = endsInEndByte(fd, out.end, failed);
  // The bytes before resumeAt and those from it, each cut as the scan in
  // parts cuts a log, so that a first read of a large log is shared among
  // threads as a whole scan is.
  std::vector<LogPart> ranges;
  if (out.resumeAt > begin)
    ranges = cutIntoParts(fd, LogPart{begin, out.resumeAt}, plan.partBytes, out.resumeAt, failed);
  std::size_t firstAfter = ranges.size();
  for (const LogPart& range :
       cutIntoParts(fd, LogPart{out.resumeAt, out.end}, plan.partBytes, out.end, failed))
    ranges.push_back(range);
  if (failed)
    return ScanStatus::readError;
  std::vector<FigurePart> parts;
  if (scanFigureParts(fd, ranges, options, progress, method, plan.threads, parts) != ScanStatus::ok)
    return ScanStatus::readError;

  std::vector<int> days = daysOf(parts.begin(), parts.end());
  FigureJoin join;
  initFigureJoin(join, options);
  // Nothing lies before the log's start: a scan from there is a whole one.
  if (begin > 0 && !joinBefore(join, days, before)) {
    errno = EINVAL;
    return ScanStatus::readError;
  }
  for (std::size_t k = 0; k < firstAfter; ++k)
    joinFigurePart(join, parts[k]);
  out.atResume = withOwnCallers(
      statesIn(join, daysOf(parts.begin() + static_cast<std::ptrdiff_t>(firstAfter), parts.end()),
               false),
      join.callers);
  for (std::size_t k = firstAfter; k < parts.size(); ++k)
    joinFigurePart(join, parts[k]);
  out.days = withOwnCallers(statesIn(join, days, true), join.callers);
  if (progress != nullptr)
    progress->report(progress->context, out.end);
  return ScanStatus::ok;
}
