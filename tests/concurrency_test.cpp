// Several nodes' runs started at the same moment in one directory, as one
// cron line per node would start them: each node has its own configuration,
// log, screens and history, and each must come out exactly as a run on its
// own would leave it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "log/date_text.h"
#include "support/history_bytes.h"
#include "support/node_config.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

constexpr int nodeCount = 4;
constexpr int rounds = 100;

std::string configName(int node) { return "NODE" + std::to_string(node) + ".CFG"; }
std::string historyName(int node) { return "TOPDAY0" + std::to_string(node) + ".KEL"; }
std::string dailyName(int node) { return "DAILY" + std::to_string(node) + ".ANS"; }
std::string topName(int node) { return "TOP" + std::to_string(node) + ".ANS"; }

// Node n had n callers yesterday, of 10 minutes each.
void createNode(int node, const char* yesterday) {
  std::string n = std::to_string(node);
  NodeConfig config;
  config.nodeNumber = n;
  config.logName = "NODE" + n + ".LOG";
  config.dailyScreen = dailyName(node);
  config.topDaysScreen = topName(node);
  config.openHours = "24";
  writeFile(configName(node), config.text());
  std::string log;
  for (int i = 0; i < node; ++i)
    log += std::string("10:00 CONNECT 9600\r\n10:00 ") + yesterday +
           "\r\n10:00 Login: A Caller\r\n10:10 Logout: A Caller\r\n10:10 ----------------\r\n";
  writeFile("NODE" + n + ".LOG", log);
}

// A history from long ago, different for each node.
std::string oldHistory(int node) {
  return historyBytes({1, 1, 100}, {2, 1, 100}, {{100 + node, 0, {1, 1, 100}}});
}

// Children wait on `gate` until the parent closes its end, so all of them
// start the program at once.
pid_t startWhenOpened(int node, int gate[2]) {
  pid_t pid = fork();
  if (pid == 0) {
    close(gate[1]);
    char byte;
    (void)read(gate[0], &byte, 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    std::string config = configName(node);
    char* const arguments[] = {const_cast<char*>(KELBRO_BINARY), config.data(), nullptr};
    execProgram(KELBRO_BINARY, arguments);
    _exit(127);
  }
  return pid;
}

// Exit codes of the runs for `nodes`, started together.
std::vector<int> runAtOnce(const std::vector<int>& nodes) {
  int gate[2];
  EXPECT_EQ(pipe(gate), 0);
  std::vector<pid_t> pids;
  for (int node : nodes)
    pids.push_back(startWhenOpened(node, gate));
  close(gate[0]);
  close(gate[1]);
  std::vector<int> codes;
  for (pid_t pid : pids) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  return codes;
}

struct NodeOutputs {
  std::string history, daily, top;
};

NodeOutputs outputsOf(int node) {
  return {readFile(historyName(node)), readFile(dailyName(node)), readFile(topName(node))};
}

// Every node's files, and what each node's run leaves when it runs alone.
struct Concurrency : ::testing::Test {
  ScratchDir dir;
  std::vector<NodeOutputs> alone{nodeCount + 1};
  std::string listingAfter;

  void SetUp() override {
    char yesterday[dateTextSize];
    formatDateText(previousDay(todayFromSystemDate()), yesterday);
    for (int node = 1; node <= nodeCount; ++node) {
      createNode(node, yesterday);
      writeFile(historyName(node), oldHistory(node));
      std::string command = programCommand(KELBRO_BINARY) + " " + configName(node) + " >/dev/null";
      ASSERT_EQ(system(command.c_str()), 0);
      alone[node] = outputsOf(node);
      ASSERT_NE(alone[node].history, oldHistory(node));
    }
    listingAfter = listDirectory(".");
  }
};

TEST_F(Concurrency, NodesRunningAtOnceKeepTheirOwnFiles) {
  for (int round = 1; round <= rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (int node = 1; node <= nodeCount; ++node)
      writeFile(historyName(node), oldHistory(node));
    std::vector<int> codes = runAtOnce({1, 2, 3, 4});
    for (int node = 1; node <= nodeCount; ++node) {
      SCOPED_TRACE("node " + std::to_string(node));
      EXPECT_EQ(codes[node - 1], 0);
      NodeOutputs now = outputsOf(node);
      EXPECT_EQ(now.history, alone[node].history);
      EXPECT_EQ(now.daily, alone[node].daily);
      EXPECT_EQ(now.top, alone[node].top);
    }
    // No temporary file of any node is left.
    ASSERT_EQ(listDirectory("."), listingAfter);
    if (::testing::Test::HasFailure())
      break;
  }
}

// A node started twice at once, by a cron line run by hand as well: both
// runs end well, the history takes yesterday once, and neither run's
// temporary file is left.
TEST_F(Concurrency, OneNodeStartedTwiceAtOnce) {
  for (int round = 1; round <= rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    writeFile(historyName(1), oldHistory(1));
    std::vector<int> codes = runAtOnce({1, 1});
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    EXPECT_EQ(outputsOf(1).history, alone[1].history);
    EXPECT_EQ(outputsOf(1).top, alone[1].top);
    ASSERT_EQ(listDirectory("."), listingAfter);
    if (::testing::Test::HasFailure())
      break;
  }
}

}  // namespace
