// The real programs with their standard streams closed: a pipe whose reader
// has gone, as `kelbro-report | head` leaves it, and a stream closed before
// the start, as ">&-" on a cron line leaves it.  Neither may end a run half
// way through its files, and neither may send console text into them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/node_config.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

enum class Stream {
  file,           // into a file of the scratch directory, to be read back
  closedPipe,     // a pipe whose reading end is closed before the start
  closedAtStart,  // no stream at all: the descriptor is closed
};

// Points descriptor `fd` of a child about to start a program as `stream`
// says.
void arrange(int fd, Stream stream, int closedPipe, const char* fileName) {
  if (stream == Stream::closedPipe) {
    dup2(closedPipe, fd);
  } else if (stream == Stream::closedAtStart) {
    close(fd);
  } else {
    int file = open(fileName, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, fd);
    close(file);
  }
}

// Runs `program` with `arguments`, its standard output and error as the
// two streams say (into OUT.TXT and ERR.TXT where they go to a file).
// Returns the exit code, or -1 with `signal` set when a signal ended it.
int runWith(const char* program, const std::vector<std::string>& arguments, Stream output,
            Stream errors, int& signal) {
  int pipes[2];
  if (pipe(pipes) != 0)
    return -1;
  close(pipes[0]);
  pid_t child = fork();
  if (child == 0) {
    arrange(STDOUT_FILENO, output, pipes[1], "OUT.TXT");
    arrange(STDERR_FILENO, errors, pipes[1], "ERR.TXT");
    close(pipes[1]);
    // As a shell starts it: a test runner may ignore the signal, and an
    // ignored signal stays ignored across exec.
    std::signal(SIGPIPE, SIG_DFL);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execProgram(program, argv.data());
    _exit(127);
  }
  close(pipes[1]);
  int status = 0;
  waitpid(child, &status, 0);
  signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* const reportFiles[] = {"ANSI/HOURS.ANS",  "ANSI/LAST30.ANS",  "ANSI/CALLERS.ANS",
                                   "ANSI/TOPBBS.ANS", "ANSI/RECORDS.ANS", "ANSI/LASTCALL.ANS",
                                   "WEB/index.html"};

// kelbro-report writes its bulletins and its page whatever became of its
// streams, and its exit code says whether the report itself was written.
TEST(ClosedStreams, TheReportWritesEveryFileAndTellsAnUnwrittenReport) {
  struct Case {
    const char* name;
    Stream output;
    Stream errors;
    bool warning;  // the node's daily screen is a folder, which is warned of
    int code;
    const char* errorText;  // on standard error, where it goes to a file
  };
  const Case cases[] = {
      {"standard output a closed pipe", Stream::closedPipe, Stream::file, false, 5,
       "kelbro-report: standard output: cannot write the report: Broken pipe\n"},
      {"standard error a closed pipe, a warning to write", Stream::file, Stream::closedPipe, true,
       0, ""},
      {"both closed pipes, a warning to write", Stream::closedPipe, Stream::closedPipe, true, 5,
       ""},
      {"standard output closed at the start", Stream::closedAtStart, Stream::file, false, 5,
       "kelbro-report: standard output: cannot write the report: Bad file descriptor\n"},
      {"standard error closed at the start, a warning to write", Stream::file,
       Stream::closedAtStart, true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    writeFile("NODE.LOG",
              "10:00 CONNECT 2400\r\n10:00 19th December, 2026\r\n10:01 Login: Anna\r\n"
              "10:31 Logout: Anna\r\n10:40 ----------------\r\n");
    writeFile("KELBRO.CFG", nodeConfig("18"));
    if (c.warning) {
      ASSERT_EQ(mkdir("DAILY.ANS", 0755), 0);
    }
    int signal = 0;
    int code = runWith(KELBRO_REPORT_BINARY,
                       {"-d", "--ansi", "ANSI", "--html", "WEB", "--today", "2026-12-20"}, c.output,
                       c.errors, signal);
    EXPECT_EQ(signal, 0) << "ended by a signal";
    EXPECT_EQ(code, c.code);
    for (const char* file : reportFiles)
      EXPECT_TRUE(fileExists(file)) << file;
    if (c.errors == Stream::file) {
      EXPECT_EQ(readFile("ERR.TXT"), c.errorText);
    }
    // Nothing meant for a stream went into a file of the run.
    for (const char* file : reportFiles)
      EXPECT_EQ(readFile(file).find("kelbro-report:"), std::string::npos) << file;
  }
}

// A daily run whose streams were closed before it started: its console
// lines and diagnostics go nowhere, not into the node's lock file, which
// the run holds open from before the history is read to its last output.
TEST(ClosedStreams, TheDailyRunWritesNoConsoleLineIntoItsFiles) {
  ScratchDir dir;
  writeFile("NODE.LOG", "10:00 CONNECT 2400\r\n");
  writeFile("KELBRO.CFG", nodeConfig("18"));
  int signal = 0;
  EXPECT_EQ(runWith(KELBRO_BINARY, {}, Stream::closedAtStart, Stream::closedAtStart, signal), 0);
  EXPECT_EQ(signal, 0);
  for (const char* file : {"TOPDAY01.KEL.lock", "DAILY.ANS", "TOP.ANS", "TOPDAY01.KEL"}) {
    ASSERT_TRUE(fileExists(file)) << file;
    EXPECT_EQ(readFile(file).find("Done."), std::string::npos) << file;
  }
}

}  // namespace
