// The real programs killed with SIGKILL at random moments of runs that
// rewrite an existing history: whatever the moment, each file is its old or
// its new content, never a torn or empty one, and the files change in the
// run's order.  The next run after such a crash must still do its work and
// leave no temporary file behind.  Runs of one node that overlap take turns
// at the history: it always holds what the runs would have made one after
// the other, never an older result written over a newer one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "log/date_text.h"
#include "support/history_bytes.h"
#include "support/node_config.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const outputs[] = {"DAILY.ANS", "TOPDAY05.KEL", "TOP.ANS"};
constexpr int dailyScreen = 0;
constexpr int history = 1;
constexpr int topScreen = 2;

std::string sessionOn(CalendarDate day, int minutes) {
  char date[dateTextSize];
  formatDateText(day, date);
  char logout[16];
  std::snprintf(logout, sizeof logout, "%02d:%02d", 10 + minutes / 60, minutes % 60);
  return std::string("10:00 CONNECT 2400\r\n10:00 ") + date + "\r\n10:00 Login: A Caller\r\n" +
         logout + " Logout: A Caller\r\n" + logout + " ----------------\r\n";
}

// A log whose last session is yesterday's by the system clock, as the
// programs see it, after sessions three and two days before today; the
// history's lastRunDate lies long before any of them, so that every run
// rewrites it and a backfill has nights to enter.
void createNode() {
  NodeConfig config;
  config.nodeNumber = "5";
  writeFile("KELBRO.CFG", config.text());
  CalendarDate yesterday = previousDay(todayFromSystemDate());
  std::string log;
  for (int i = 0; i < 1000; ++i)
    log += sessionOn({1, 1, 100}, 20);
  log += sessionOn(previousDay(previousDay(yesterday)), 30);
  log += sessionOn(previousDay(yesterday), 40);
  log += sessionOn(yesterday, 20);
  writeFile("NODE.LOG", log);
}

// firstDate 1.1.100, lastRunDate 2.1.100, one entry of 90 minutes.
std::string oldHistory() { return historyBytes({1, 1, 100}, {2, 1, 100}, {{90, 8, {1, 1, 100}}}); }

struct Contents {
  std::string files[3];
};

Contents oldContents() {
  return {{"an older daily screen\r\n", oldHistory(), "an older top-days screen\r\n"}};
}

void put(const Contents& contents) {
  for (int i = 0; i < 3; ++i)
    writeFile(outputs[i], contents.files[i]);
}

Contents current() {
  Contents c;
  for (int i = 0; i < 3; ++i)
    c.files[i] = readFile(outputs[i]);
  return c;
}

// The programs, as the node's service runs them.
struct Program {
  const char* path;
  const char* option;  // or null
};
const Program daily{KELBRO_BINARY, nullptr};
const Program backfill{KELBRO_BACKFILL_BINARY, nullptr};
const Program catchUp{KELBRO_BACKFILL_BINARY, "--catch-up"};

pid_t start(const Program& program) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    char* const arguments[] = {const_cast<char*>(program.path), const_cast<char*>(program.option),
                               nullptr};
    execProgram(program.path, arguments);
    _exit(127);
  }
  return pid;
}

int finish(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

bool exitedWell(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// What a run of each program in turn leaves, from the old files.
Contents resultOf(std::initializer_list<const Program*> programs) {
  put(oldContents());
  for (const Program* program : programs)
    EXPECT_TRUE(exitedWell(finish(start(*program))));
  return current();
}

// How long an uninterrupted run takes here, so the kills spread over all of
// it; the middle of a few runs, as one may be slowed by the machine.
Clock::duration runLength(const Program& program) {
  std::vector<Clock::duration> lengths;
  for (int i = 0; i < 5; ++i) {
    put(oldContents());
    Clock::time_point begin = Clock::now();
    int status = finish(start(program));
    lengths.push_back(Clock::now() - begin);
    EXPECT_TRUE(exitedWell(status));
  }
  std::sort(lengths.begin(), lengths.end());
  return lengths[2];
}

bool isTemporary(const std::string& name) { return name.find(".tmp") != std::string::npos; }

std::vector<std::string> names() {
  std::vector<std::string> all;
  std::string listing = listDirectory(".");
  for (std::size_t at = 0; at < listing.size();) {
    std::size_t end = std::min(listing.find(' ', at), listing.size());
    all.push_back(listing.substr(at, end - at));
    at = end + 1;
  }
  return all;
}

int temporaryNames() {
  std::vector<std::string> all = names();
  return static_cast<int>(std::count_if(all.begin(), all.end(), isTemporary));
}

// Everything a node's folder holds after a clean run: its files and the
// history's lock, and nothing that a killed run left.
const std::vector<std::string> nodeFolder{"DAILY.ANS", "KELBRO.CFG",   "NODE.LOG",
                                          "TOP.ANS",   "TOPDAY05.KEL", "TOPDAY05.KEL.lock"};

// A random moment within one and a half runs of `program`.
struct Moments {
  std::mt19937 random{5};
  std::uniform_int_distribution<long long> moment;

  explicit Moments(Clock::duration length)
      : moment(0, std::chrono::duration_cast<std::chrono::microseconds>(length).count() * 3 / 2) {}
  std::chrono::microseconds next() { return std::chrono::microseconds(moment(random)); }
};

struct KillCase {
  const char* name;
  Program program;
  // The files the program replaces, in its order.
  std::vector<int> order;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class CrashConsistency : public ::testing::TestWithParam<KillCase> {
 protected:
  ScratchDir dir;
};

TEST_P(CrashConsistency, KilledRunsLeaveOldOrNewFilesWhole) {
  const KillCase& c = GetParam();
  createNode();
  const Contents old = oldContents();
  const Contents fresh = resultOf({&c.program});
  for (int i : c.order)
    ASSERT_NE(fresh.files[i], old.files[i]) << outputs[i];
  ASSERT_EQ(fresh.files[history].size(), 76u);
  Moments moments(runLength(c.program));

  int killedBeforeHistory = 0;
  int killedAfterHistory = 0;
  int mostTemporaryNames = 0;
  int runs = 0;
  // At least 200 runs, and on until kills have landed on both sides of the
  // history's rewrite: a test whose kills all came too early or too late
  // would prove nothing.
  while (runs < 200 || ((killedBeforeHistory == 0 || killedAfterHistory == 0) && runs < 2000)) {
    ++runs;
    put(old);
    int leftEarlier = temporaryNames();
    pid_t pid = start(c.program);
    std::this_thread::sleep_for(moments.next());
    kill(pid, SIGKILL);
    int status = finish(pid);
    Contents now = current();
    bool isNew[3];
    for (int i = 0; i < 3; ++i) {
      isNew[i] = now.files[i] == fresh.files[i];
      ASSERT_TRUE(isNew[i] || now.files[i] == old.files[i])
          << "run " << runs << ": " << outputs[i] << " is neither old nor new ("
          << now.files[i].size() << " bytes)";
    }
    // Each file changes only after the ones before it in the run's order.
    for (std::size_t i = 1; i < c.order.size(); ++i)
      ASSERT_TRUE(!isNew[c.order[i]] || isNew[c.order[i - 1]]) << "run " << runs;
    if (WIFSIGNALED(status))
      ++(isNew[history] ? killedAfterHistory : killedBeforeHistory);
    // At most one name per file, at the moment between naming it and the
    // rename; the next run takes names of its own.
    int left = temporaryNames() - leftEarlier;
    mostTemporaryNames = std::max(mostTemporaryNames, left);
    ASSERT_LE(left, static_cast<int>(c.order.size())) << listDirectory(".");
  }
  EXPECT_GT(killedBeforeHistory, 0);
  EXPECT_GT(killedAfterHistory, 0);
  RecordProperty("runs", runs);
  RecordProperty("killedBeforeHistory", killedBeforeHistory);
  RecordProperty("killedAfterHistory", killedAfterHistory);
  RecordProperty("mostTemporaryNames", mostTemporaryNames);

  // The next run does its work beside whatever the killed ones left,
  // touching none of it, and leaves no name of its own.
  put(old);
  int leftBefore = temporaryNames();
  int status = finish(start(c.program));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(current().files[history], fresh.files[history]);
  EXPECT_EQ(temporaryNames(), leftBefore);
  std::vector<std::string> kept = names();
  kept.erase(std::remove_if(kept.begin(), kept.end(), isTemporary), kept.end());
  EXPECT_EQ(kept, nodeFolder);
}

INSTANTIATE_TEST_SUITE_P(
    , CrashConsistency,
    ::testing::Values(KillCase{"DailyRun", daily, {dailyScreen, history, topScreen}},
                      KillCase{"Backfill", backfill, {history, topScreen}}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return info.param.name; });

// The service's backfill and a daily run started at once (a run by hand
// meeting the timer), each perhaps killed part way: the history is always
// what some of the runs, one after the other, would have made of it.  A
// lost update shows as a backfill's history written over a daily run's
// newer one: both runs done, yesterday missing.
TEST(OverlappingRuns, TheHistoryIsAlwaysOneOfTheRunsResults) {
  ScratchDir dir;
  createNode();
  const std::string old = oldHistory();
  const std::string dailyAlone = resultOf({&daily}).files[history];
  const std::string catchUpAlone = resultOf({&catchUp}).files[history];
  const std::string both = resultOf({&catchUp, &daily}).files[history];
  // The backfill that comes second finds nothing missed.
  ASSERT_EQ(resultOf({&daily, &catchUp}).files[history], dailyAlone);
  // Four different histories, so that each outcome shows which it is.
  ASSERT_NE(dailyAlone, old);
  ASSERT_NE(catchUpAlone, old);
  ASSERT_NE(dailyAlone, catchUpAlone);
  ASSERT_NE(both, catchUpAlone);
  ASSERT_NE(both, dailyAlone);
  Moments moments(runLength(catchUp));

  int bothDone = 0;
  for (int round = 1; round <= 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    put(oldContents());
    // What a killed run of an earlier round left, which no run takes over.
    for (const std::string& name : names())
      if (isTemporary(name))
        std::remove(name.c_str());
    std::chrono::microseconds gap = moments.next() / 3;
    bool catchUpFirst = round % 2 == 0;
    pid_t first = start(catchUpFirst ? catchUp : daily);
    std::this_thread::sleep_for(gap);
    pid_t second = start(catchUpFirst ? daily : catchUp);
    // One round in three kills one of the runs at a random moment.
    if (round % 3 == 0) {
      std::this_thread::sleep_for(moments.next());
      kill(round % 2 == 0 ? first : second, SIGKILL);
    }
    int firstStatus = finish(first);
    int secondStatus = finish(second);
    bool dailyDone = exitedWell(catchUpFirst ? secondStatus : firstStatus);
    bool catchUpDone = exitedWell(catchUpFirst ? firstStatus : secondStatus);
    std::string now = readFile("TOPDAY05.KEL");
    if (dailyDone && catchUpDone) {
      ++bothDone;
      // Either order of the whole runs: the backfill first enters its
      // nights and the daily run yesterday; the daily run first leaves the
      // backfill nothing to enter.
      ASSERT_TRUE(now == both || now == dailyAlone) << "gap " << gap.count() << " us";
    } else if (dailyDone) {
      ASSERT_TRUE(now == dailyAlone || now == both);
    } else if (catchUpDone) {
      ASSERT_TRUE(now == catchUpAlone || now == both || now == dailyAlone);
    } else {
      ASSERT_TRUE(now == old || now == dailyAlone || now == catchUpAlone || now == both);
    }
    // Runs that end leave no temporary name, however they overlapped.
    if (dailyDone && catchUpDone) {
      ASSERT_EQ(temporaryNames(), 0) << listDirectory(".");
    }
  }
  EXPECT_GT(bothDone, 100);
}

}  // namespace
