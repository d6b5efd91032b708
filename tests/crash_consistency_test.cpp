// The real program killed with SIGKILL at random moments of runs that
// rewrite an existing history: whatever the moment, each file is its old or
// its new content, never a torn or empty one, and the files change in the
// run's order.  The next run after such a crash must still do its work.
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
#include "support/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const outputs[] = {"DAILY.ANS", "TOPDAY05.KEL", "TOP.ANS"};

// A log whose last session is yesterday's by the system clock, as the
// program sees it; the history's lastRunDate lies long before any
// yesterday, so every run rewrites it.
void createNode() {
  writeFile("KELBRO.CFG", "5\r\n\r\n\r\nNODE.LOG\r\nDAILY.ANS\r\nTOP.ANS\r\n\r\n18\r\n\r\n");
  char yesterday[dateTextSize];
  formatDateText(previousDay(todayFromSystemDate()), yesterday);
  std::string log;
  for (int i = 0; i < 1000; ++i)
    log +=
        "10:00 CONNECT 2400\r\n10:00 1st January, 2000\r\n10:00 Login: A Caller\r\n"
        "10:20 Logout: A Caller\r\n10:20 ----------------\r\n";
  log += std::string("10:00 CONNECT 2400\r\n10:00 ") + yesterday +
         "\r\n10:00 Login: A Caller\r\n10:20 Logout: A Caller\r\n10:20 ----------------\r\n";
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

pid_t start() {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execl(KELBRO_BINARY, KELBRO_BINARY, static_cast<char*>(nullptr));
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

// How long an uninterrupted run takes here, so the kills spread over all of
// it; the middle of a few runs, as one may be slowed by the machine.
Clock::duration runLength() {
  std::vector<Clock::duration> lengths;
  for (int i = 0; i < 5; ++i) {
    put(oldContents());
    Clock::time_point begin = Clock::now();
    int status = finish(start());
    lengths.push_back(Clock::now() - begin);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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

TEST(CrashConsistency, KilledRunsLeaveOldOrNewFilesWhole) {
  ScratchDir dir;
  createNode();
  const Contents old = oldContents();
  put(old);
  ASSERT_TRUE(WIFEXITED(finish(start())));
  const Contents fresh = current();
  for (int i = 0; i < 3; ++i)
    ASSERT_NE(fresh.files[i], old.files[i]) << outputs[i];
  ASSERT_EQ(fresh.files[1].size(), 76u);
  Clock::duration length = runLength();

  std::mt19937 random(5);
  std::uniform_int_distribution<long long> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(length).count() * 3 / 2);
  int killedBeforeHistory = 0;
  int killedAfterHistory = 0;
  int runs = 0;
  // At least 200 runs, and on until kills have landed on both sides of the
  // history's rewrite: a test whose kills all came too early or too late
  // would prove nothing.
  while (runs < 200 || ((killedBeforeHistory == 0 || killedAfterHistory == 0) && runs < 2000)) {
    ++runs;
    put(old);
    pid_t pid = start();
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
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
    // The daily screen comes before the history, the history before the
    // top-days screen.
    ASSERT_TRUE(!isNew[1] || isNew[0]) << "run " << runs;
    ASSERT_TRUE(!isNew[2] || isNew[1]) << "run " << runs;
    if (WIFSIGNALED(status))
      ++(isNew[1] ? killedAfterHistory : killedBeforeHistory);
  }
  EXPECT_GT(killedBeforeHistory, 0);
  EXPECT_GT(killedAfterHistory, 0);
  RecordProperty("runs", runs);
  RecordProperty("killedBeforeHistory", killedBeforeHistory);
  RecordProperty("killedAfterHistory", killedAfterHistory);

  // Killed runs may leave their temporary files; the next run must work
  // beside them all the same.
  put(old);
  int status = finish(start());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(current().files[1], fresh.files[1]);
  std::vector<std::string> kept;
  for (const std::string& name : names())
    if (!isTemporary(name))
      kept.push_back(name);
  EXPECT_EQ(kept, (std::vector<std::string>{"DAILY.ANS", "KELBRO.CFG", "NODE.LOG", "TOP.ANS",
                                            "TOPDAY05.KEL"}));
}

}  // namespace
