// The scan of every day's figures fed a log in pieces, as a store feeds it
// night after night, against one scan of the whole log: each run resumes
// where the one before said it may, its days before served from what the
// runs before handed back (the days they touched, the snapshot for the
// days after the place it resumes at), and at the end every field of every
// day must be what the whole scan finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "figures/parts_scan.h"
#include "figures/resume_scan.h"
#include "support/differential_logs.h"
#include "support/figure_differences.h"
#include "support/memory_file.h"
#include "support/scan_report.h"
#include "support/tricky_log.h"

namespace {

// Each run costs a file and a scanner's buffer, and under wine or qemu (the
// Windows and ARM builds' tests) or the sanitizers many times more: there
// the logs are cut at fewer places, and fewer logs are fed.
#if defined(_WIN32) || defined(__aarch64__)
constexpr bool slowRuns = true;
#else
constexpr bool slowRuns = sanitizedBuild;
#endif
constexpr std::size_t cutStep = slowRuns ? 16 : 1;
constexpr std::uint64_t trickyLogCount = slowRuns ? 50 : 300;

using Names = std::shared_ptr<const std::vector<std::string>>;

// What a store keeps of a log between runs.
struct Kept {
  std::map<int, std::pair<DayState, Names>> rows;  // each day at the end of what was read
  std::string snapshot;                            // encoded
  unsigned long long resumeAt = 0;
};

bool servedBefore(const Kept& kept, const DayStates& snapshot, int day, DayState& state,
                  std::vector<std::string>& names) {
  for (const DayState& entry : snapshot.days) {
    if (entry.figures.day != day)
      continue;
    if (!entry.hasBlock)
      return false;
    state = entry;
    names = snapshot.callers;
    return true;
  }
  auto row = kept.rows.find(day);
  if (row == kept.rows.end())
    return false;
  state = row->second.first;
  names = *row->second.second;
  return true;
}

// How a run shares what it reads: by the plan for its size, or in parts
// of a few hundred bytes among three threads.
enum class Sharing { asChosen, smallParts };

// One night's run over the log as it stands at `size` bytes.
void feed(Kept& kept, const std::string& log, std::size_t size, const FigureOptions& options,
          Sharing sharing) {
  MemoryFile file(log.substr(0, size));
  DayStates snapshot;
  ASSERT_TRUE(decodeDayStates(kept.snapshot, snapshot));
  auto before = [&](int day, DayState& state, std::vector<std::string>& names) {
    return servedBefore(kept, snapshot, day, state, names);
  };
  ResumedScan run;
  ScanStatus status =
      sharing == Sharing::asChosen
          ? resumeDayFigures(file.fd(), kept.resumeAt, options, nullptr, before, run)
          : resumeDayFiguresInParts(file.fd(), kept.resumeAt, options, nullptr, fastestScanMethod(),
                                    PartsPlan{3, 333}, before, run);
  ASSERT_EQ(status, ScanStatus::ok);
  ASSERT_EQ(run.end, size);
  ASSERT_EQ(run.stopped, size > 0 && log[size - 1] == 26);
  ASSERT_GE(run.resumeAt, kept.resumeAt);
  ASSERT_LE(run.resumeAt, size);
  auto names = std::make_shared<const std::vector<std::string>>(run.days.callers);
  for (DayState& state : run.days.days)
    kept.rows[state.figures.day] = {state, names};
  kept.snapshot = encodeDayStates(run.atResume);
  kept.resumeAt = run.resumeAt;
}

// The callers a day's figures name, by number.
template <class Visit>
void forEachCaller(DayFigures& day, Visit visit) {
  for (CallerDay& entry : day.callers)
    visit(entry.caller);
  for (std::uint32_t& caller : day.leftOutCallers)
    visit(caller);
  if (day.longestSession.minutes > 0)
    visit(day.longestSession.caller);
}

// Figures with only the callers their days name, numbered in the order of
// their names, so that two scans that met them in different orders, or
// kept names no day needs, compare.
LogFigures byNames(LogFigures figures, bool callersInOrder) {
  std::map<std::string, std::uint32_t> named;
  for (DayFigures& day : figures.days)
    forEachCaller(day, [&](std::uint32_t& caller) { named[figures.callers[caller]] = 0; });
  LogFigures out;
  for (auto& [name, number] : named) {
    number = static_cast<std::uint32_t>(out.callers.size());
    out.callers.push_back(name);
  }
  for (DayFigures& day : figures.days) {
    forEachCaller(day, [&](std::uint32_t& caller) { caller = named[figures.callers[caller]]; });
    if (callersInOrder)
      std::sort(day.callers.begin(), day.callers.end(),
                [](const CallerDay& a, const CallerDay& b) { return a.caller < b.caller; });
    out.days.push_back(std::move(day));
  }
  return out;
}

// The kept rows as one scan's figures.
LogFigures keptFigures(const Kept& kept) {
  LogFigures figures;
  std::map<std::string, std::uint32_t> numbers;
  for (const auto& [day, row] : kept.rows) {
    DayFigures f = row.first.figures;
    const std::vector<std::string>& names = *row.second;
    forEachCaller(f, [&](std::uint32_t& caller) {
      auto [at, added] = numbers.emplace(names[caller], figures.callers.size());
      if (added)
        figures.callers.push_back(names[caller]);
      caller = at->second;
    });
    figures.days.push_back(std::move(f));
  }
  return figures;
}

LogFigures wholeScan(const std::string& log, const FigureOptions& options) {
  MemoryFile file(log);
  LogFigures figures;
  EXPECT_EQ(scanDayFigures(file.fd(), options, nullptr, figures), ScanStatus::ok);
  return figures;
}

// Feeds `log` cut at `cuts` (ascending), then whole, and compares.
bool agreesInPieces(const std::string& log, std::vector<std::size_t> cuts,
                    const FigureOptions& options, const std::string& label,
                    Sharing sharing = Sharing::asChosen) {
  Kept kept;
  kept.snapshot = encodeDayStates(DayStates{});
  cuts.push_back(log.size());
  for (std::size_t cut : cuts) {
    feed(kept, log, cut, options, sharing);
    if (testing::Test::HasFatalFailure())
      return false;
  }
  std::string differences =
      figuresDifferences(byNames(wholeScan(log, options), options.callersInOrder),
                         byNames(keptFigures(kept), options.callersInOrder));
  if (differences.empty())
    return true;
  std::string at;
  for (std::size_t cut : cuts)
    at += " " + std::to_string(cut);
  ADD_FAILURE() << label << ", cut at" << at << "\n"
                << differences.substr(0, 4000) << "the log:\n"
                << printableLog(log, 6000);
  return false;
}

std::vector<std::size_t> randomCuts(std::mt19937_64& random, std::size_t size, int count) {
  std::vector<std::size_t> cuts;
  for (int k = 0; k < count; ++k)
    cuts.push_back(std::uniform_int_distribution<std::size_t>(0, size)(random));
  std::sort(cuts.begin(), cuts.end());
  return cuts;
}

const std::string connect = "10:00 CONNECT 2400\r\n";
const std::string d18 = "10:00 18th December, 2026\r\n";
const std::string d19 = "10:00 19th December, 2026\r\n";
const std::string d20 = "10:00 20th December, 2026\r\n";
const std::string end = "10:59 ----------------\r\n";

// What a run must carry across the place it resumes at, one thing at a
// time; each log is fed in two pieces cut at every byte, and in three.
TEST(ResumeScan, FixedLogsCutAtEveryByteGiveTheWholeScan) {
  struct Case {
    const char* name;
    std::string log;
    std::vector<std::string> leftOut;
  };
  const Case cases[] = {
      {"a login before, its logouts and rows after",
       connect + d19 + "09:00 Login: Ann\r\n" + end + connect + d19 +
           "09:20 Downloaded: X\r\n09:21 Opened door\r\n09:30 Logout: Ann\r\n" + end + connect +
           d19 + "11:00 Logout: Ann\r\n" + end,
       {}},
      {"the same with that caller left out",
       connect + d19 + "09:00 Login: Ann\r\n" + end + connect + d19 +
           "09:20 Downloaded: X\r\n09:30 Logout: Ann\r\n" + end,
       {"ann"}},
      {"a day first met after the place resumed at, among days met before",
       connect + d18 + "09:00 Login: Ann\r\n" + end + connect + d19 + "09:10 Login: Bo\r\n" + end +
           connect + d20 + "09:20 Logout: Bo\r\n" + end + connect + d18 + "09:40 Logout: Ann\r\n" +
           end,
       {}},
      {"across midnight: a session past it, the next day's block after",
       connect + d19 + "23:30 Login: A\r\n23:50 New user, from Oulu\r\n" + end + connect + d20 +
           "00:10 Login: B\r\n" + end + connect + d19 + "01:15 Logout: A\r\n" + end + connect +
           d20 + "00:40 Logout: B\r\n" + end,
       {}},
      {"a block still open at the end of each piece",
       connect + d19 + "10:00 Login: A\r\n10:01 Downloaded: X\r\n10:02 Uploaded: Y\r\n" + connect +
           d19 + "10:30 Logout: A\r\n10:31 Login: B\r\n10:40 Logout: B\r\n" + end,
       {}},
      {"the longest session keeps the earlier of a tie",
       connect + d19 + "10:00 Login: A\r\n10:30 Logout: A\r\n" + end + connect + d19 +
           "11:00 Login: B\r\n11:30 Logout: B\r\n" + end,
       {}},
      {"bytes 26 at the end, written on later",
       connect + d19 + "10:00 Login: A\r\n" + end + "\x1a\x1a" + connect + d19 +
           "10:10 Logout: A\r\n" + end + "\x1a\x1a\x1a",
       {}},
      {"lines ending in line feeds alone, a long line of dashes",
       "10:00 CONNECT 2400\n10:00 19th December, 2026\n10:00 Login: A\n10:59 ----------------" +
           std::string(300, '-') + "\n10:00 CONNECT 2400\n10:00 19th December, 2026\n" +
           "10:20 Logout: A\n10:59 ----------------\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool keepCallers : {true, false}) {
      FigureOptions options;
      options.leftOut = c.leftOut;
      options.keepCallers = keepCallers;
      // Every byte for two pieces with the callers kept; fewer otherwise.
      std::size_t step = (keepCallers ? 1 : 3) * cutStep;
      for (std::size_t cut = 0; cut <= c.log.size(); cut += step) {
        if (!agreesInPieces(c.log, {cut}, options, c.name) ||
            (cut % (3 * step) == 0 && !agreesInPieces(c.log, {cut / 3, cut}, options, c.name)))
          return;
      }
    }
  }
}

TEST(ResumeScan, TrickyLogsCutAtRandomGiveTheWholeScan) {
  std::mt19937_64 random(24);
  int failures = 0;
  for (std::uint64_t seed = 1; seed <= trickyLogCount && failures < 3; ++seed) {
    std::size_t size = 200 + static_cast<std::size_t>(seed * 2654435761u % 6000);
    TrickyLog tricky = seed % 4 == 3 ? boundaryLog(seed, size) : trickyLog(seed, size);
    std::string log = seed % 2 == 0 ? withMoreDashes(tricky.bytes, seed) : tricky.bytes;
    FigureOptions options;
    if (seed % 3 == 0)
      options.leftOut.push_back("Ann Lee");
    options.keepCallers = seed % 5 != 0;
    options.callersInOrder = seed % 7 != 0;
    Sharing sharing = seed % 2 == 0 ? Sharing::smallParts : Sharing::asChosen;
    if (!agreesInPieces(log, randomCuts(random, log.size(), 1 + static_cast<int>(seed % 5)),
                        options, "tricky log seed " + std::to_string(seed), sharing))
      ++failures;
  }
}

// The places where a day's first block begins, and a few bytes before
// them: runs that end just before midnight's change of day or right at it.
std::vector<std::size_t> dayChanges(const std::string& log) {
  std::vector<std::size_t> cuts;
  std::string last;
  for (std::size_t at = log.find("December, 2026"); at != std::string::npos;
       at = log.find("December, 2026", at + 1)) {
    std::size_t line = log.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    std::string day = log.substr(line + 6, at - line - 6);
    if (day == last)
      continue;
    last = day;
    for (std::size_t back : {0, 1, 9})
      cuts.push_back(line > back ? line - back : 0);
  }
  std::sort(cuts.begin(), cuts.end());
  return cuts;
}

TEST(ResumeScan, GeneratedLogsFedNightByNightGiveTheWholeScan) {
  std::mt19937_64 random(19);
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    std::string log = generatedLog(seed, sanitizedBuild ? 100u << 10 : 400u << 10);
    FigureOptions options;
    if (seed % 2 == 0)
      options.leftOut = {"Mary Smith", "John Virtanen"};
    options.keepCallers = seed != 3;
    if (!agreesInPieces(log, randomCuts(random, log.size(), 8), options, "random cuts") ||
        !agreesInPieces(log, dayChanges(log), options, "cuts at each day", Sharing::smallParts))
      return;
  }
}

TEST(ResumeScan, RefusesWhatItCannotResumeFrom) {
  const std::string log = connect + d19 + "10:00 Login: A\r\n" + end + connect + d19 +
                          "10:10 Logout: A\r\n" + end + connect + d19 + "10:20 Downloaded: X\r\n";
  MemoryFile file(log);
  ResumedScan run;
  auto nothing = [](int, DayState&, std::vector<std::string>&) { return false; };
  errno = 0;
  EXPECT_EQ(resumeDayFigures(file.fd(), log.size() + 1, FigureOptions{}, nullptr, nothing, run),
            ScanStatus::readError);
  EXPECT_EQ(errno, EINVAL);
  // A state whose caller numbers its names do not hold.
  auto unnamed = [](int day, DayState& state, std::vector<std::string>& names) {
    state.figures.day = day;
    state.haveLogin = true;
    state.loginCaller = 1;
    names = {"A"};
    return true;
  };
  errno = 0;
  EXPECT_EQ(resumeDayFigures(file.fd(), log.find(end), FigureOptions{}, nullptr, unnamed, run),
            ScanStatus::readError);
  EXPECT_EQ(errno, EINVAL);
  // From the log's start nothing is asked of what came before.
  EXPECT_EQ(resumeDayFigures(file.fd(), 0, FigureOptions{}, nullptr, unnamed, run), ScanStatus::ok);
  // The place to resume at is the last line of dashes, with the day's
  // latest login as it stood there.
  ASSERT_EQ(resumeDayFigures(file.fd(), 0, FigureOptions{}, nullptr, nothing, run), ScanStatus::ok);
  EXPECT_EQ(run.resumeAt, log.rfind(end));
  ASSERT_EQ(run.atResume.days.size(), 1u);
  const DayState& day = run.atResume.days[0];
  EXPECT_TRUE(day.hasBlock);
  EXPECT_TRUE(day.haveLogin);  // a later logout still counts from it
  EXPECT_EQ(day.loginTime.hour, 10);
  EXPECT_EQ(day.figures.values[dayValueIndex(&DayStatistics::onlineMinutes)], 10);
  EXPECT_EQ(run.atResume.callers, std::vector<std::string>{"A"});
  EXPECT_EQ(run.atResume.days[0].loginCaller, 0);
}

TEST(ResumeScan, SnapshotsComeBackAsTheyWent) {
  DayStates states;
  states.callers = {"Ann Example", "", std::string("odd\0name\x1a", 10)};
  DayState& day = states.days.emplace_back();
  day.figures.day = 12345;
  day.figures.values[0] = -7;
  day.figures.values[3] = INT16_MAX;
  day.figures.leftOutValues[1] = INT32_MIN;
  day.figures.leftOutCallers = {2};
  day.figures.newUserNames = {"New Caller", ""};
  day.figures.calls = 3;
  day.figures.callsBySpeed = {{2400, 2}, {~0u, 1}};
  day.figures.callsByHour[23] = 5;
  day.figures.minutesByHour[0] = 61;
  day.figures.callers = {{0, {1, 2, 3, 4, 5, 6, 7}}, {2, {0, -1, 0, 0, 0, 0, 0}}};
  day.figures.longestSession = {90, 2, {0, 59, 23}};
  day.haveLogin = true;
  day.loginTime = {0, -3, 99};
  day.loginCaller = 1;
  DayState& none = states.days.emplace_back();
  none.figures.day = 0;
  none.hasBlock = false;

  DayStates back;
  ASSERT_TRUE(decodeDayStates(encodeDayStates(states), back));
  ASSERT_EQ(back.callers, states.callers);
  ASSERT_EQ(back.days.size(), 2u);
  LogFigures sent{{states.days[0].figures, states.days[1].figures}, states.callers};
  LogFigures got{{back.days[0].figures, back.days[1].figures}, back.callers};
  EXPECT_EQ(figuresDifferences(sent, got), "");
  EXPECT_TRUE(back.days[0].haveLogin);
  EXPECT_EQ(back.days[0].loginTime.minute, -3);
  EXPECT_EQ(back.days[0].loginTime.hour, 99);
  EXPECT_EQ(back.days[0].loginCaller, 1);
  EXPECT_TRUE(back.days[0].hasBlock);
  EXPECT_FALSE(back.days[1].hasBlock);
  EXPECT_FALSE(back.days[1].haveLogin);
}

// Numbers far wider than a day's usually are, many days of them: their
// bytes outgrow any room made for them ahead.
TEST(ResumeScan, SnapshotsOfTheWidestNumbersComeBackAsTheyWent) {
  DayStates states;
  for (int k = 0; k < 300; ++k)
    states.callers.push_back("Caller " + std::to_string(k));
  for (int d = 0; d < 40; ++d) {
    DayState& day = states.days.emplace_back();
    DayFigures& f = day.figures;
    f.day = 1000 + d;
    for (int k = 0; k < dayValueCount; ++k) {
      f.values[k] = INT16_MIN;
      f.leftOutValues[k] = INT32_MIN;
    }
    for (int hour = 0; hour < hoursPerDay; ++hour) {
      f.callsByHour[hour] = INT32_MIN;
      f.minutesByHour[hour] = INT32_MAX;
    }
    f.calls = INT32_MIN;
    f.callsWithoutSpeed = INT32_MIN;
    for (std::uint32_t speed = 0; speed < 50; ++speed)
      f.callsBySpeed.push_back({~0u - 50 + speed, INT32_MIN});
    for (std::uint32_t caller = 0; caller < 300; ++caller)
      f.callers.push_back(
          {caller, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}});
    f.leftOutCallers = {299, 0};
    f.newUserNames = {std::string(500, 'n')};
    f.longestSession = {INT32_MAX, 299, {-128, -128, -128}};
    day.haveLogin = true;
    day.loginTime = {127, 127, 127};
    day.loginCaller = 299;
  }
  DayStates back;
  ASSERT_TRUE(decodeDayStates(encodeDayStates(states), back));
  ASSERT_EQ(back.callers, states.callers);
  ASSERT_EQ(back.days.size(), states.days.size());
  LogFigures sent{{}, states.callers}, got{{}, back.callers};
  for (std::size_t d = 0; d < states.days.size(); ++d) {
    sent.days.push_back(states.days[d].figures);
    got.days.push_back(back.days[d].figures);
    EXPECT_EQ(back.days[d].loginCaller, 299);
    EXPECT_EQ(back.days[d].loginTime.second, 127);
  }
  EXPECT_EQ(figuresDifferences(sent, got), "");
}

TEST(ResumeScan, DamagedSnapshotsAreRefused) {
  DayStates states;
  states.callers = {"Ann", "Bo"};
  DayState& day = states.days.emplace_back();
  day.figures.day = 20000;
  day.figures.calls = 2;
  day.figures.callers = {{1, {2, 30, 0, 0, 1, 0, 0}}};
  day.haveLogin = true;
  day.loginCaller = 0;
  const std::string good = encodeDayStates(states);
  DayStates back;
  ASSERT_TRUE(decodeDayStates(good, back));

  for (std::size_t length = 0; length < good.size(); ++length)
    EXPECT_FALSE(decodeDayStates(good.substr(0, length), back)) << "cut to " << length;
  for (std::size_t at = 0; at < good.size(); ++at) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    EXPECT_FALSE(decodeDayStates(bytes, back)) << "byte " << at << " changed";
  }
  EXPECT_FALSE(decodeDayStates(good + '\0', back));

  // What the checksum does not catch: numbers out of range, written as
  // bytes that are whole.
  struct Case {
    const char* name;
    void (*damage)(DayStates&);
  };
  const Case cases[] = {
      {"a caller beyond the names", [](DayStates& s) { s.days[0].figures.callers[0].caller = 2; }},
      {"a login's caller beyond the names", [](DayStates& s) { s.days[0].loginCaller = 5; }},
      {"a login without a caller", [](DayStates& s) { s.days[0].loginCaller = -1; }},
      {"a left-out caller beyond the names",
       [](DayStates& s) { s.days[0].figures.leftOutCallers = {7}; }},
      {"the longest session's caller beyond the names",
       [](DayStates& s) {
         s.days[0].figures.longestSession = {5, 9, {0, 0, 10}};
       }},
      {"a day beyond the calendar", [](DayStates& s) { s.days[0].figures.day = 9999999; }},
  };
  for (const Case& c : cases) {
    DayStates damaged = states;
    c.damage(damaged);
    EXPECT_FALSE(decodeDayStates(encodeDayStates(damaged), back)) << c.name;
  }
}

}  // namespace
