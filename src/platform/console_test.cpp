#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

// One end of a fresh pseudo-terminal (the side a program writes to) with
// output processing off, so that every byte arrives as written.
struct Terminal {
  int master = -1;
  int slave = -1;
  Terminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
      return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios mode{};
    if (slave >= 0 && tcgetattr(slave, &mode) == 0) {
      cfmakeraw(&mode);
      tcsetattr(slave, TCSANOW, &mode);
    }
  }
  ~Terminal() {
    if (slave >= 0)
      close(slave);
    if (master >= 0)
      close(master);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
};

// Sets LC_ALL for the test's own later setlocale calls; puts it back after.
class LocaleEnvironment {
 public:
  explicit LocaleEnvironment(const char* value) {
    const char* old = std::getenv("LC_ALL");
    had_ = old != nullptr;
    if (had_)
      old_ = old;
    setenv("LC_ALL", value, 1);
  }
  ~LocaleEnvironment() {
    if (had_)
      setenv("LC_ALL", old_.c_str(), 1);
    else
      unsetenv("LC_ALL");
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(TerminalTakesUtf8, OnlyATerminalWithAUtf8Locale) {
  struct Case {
    const char* name;
    bool terminal;
    const char* locale;
    bool expected;
  };
  const Case cases[] = {
      {"terminal, UTF-8", true, "C.UTF-8", true},
      {"terminal, ASCII", true, "C", false},
      {"terminal, locale not installed", true, "xx_NONE.UTF-8", false},
      {"pipe, UTF-8", false, "C.UTF-8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocaleEnvironment locale(c.locale);
    Terminal terminal;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_GE(terminal.slave, 0);
    EXPECT_EQ(terminalTakesUtf8(c.terminal ? terminal.slave : ends[1]), c.expected);
    // Number and character handling elsewhere must not follow the locale.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    close(ends[0]);
    close(ends[1]);
  }
}

// Where the child's standard output goes.
enum class Output { terminal, pipe, journal, socketNotTheJournal };

// "JOURNAL_STREAM=device:inode" of `fd`, as the service manager sets it for
// the stream it connected to a service's standard output.
std::string journalStreamOf(int fd) {
  struct stat st;
  fstat(fd, &st);
  return "JOURNAL_STREAM=" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// Runs the real executable in the current directory with `locale` as its
// whole locale environment and its standard output on a fresh terminal, a
// pipe or a socket (the journal's stream, or another one while the
// environment names the journal's), and returns what it wrote there.
Process runBinaryOn(Output to, const char* locale) {
  bool onTerminal = to == Output::terminal;
  Terminal terminal;
  int ends[2] = {-1, -1};
  int other[2] = {-1, -1};
  if (to == Output::pipe && pipe(ends) != 0)
    return {-1, "pipe failed", ""};
  if ((to == Output::journal || to == Output::socketNotTheJournal) &&
      (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0 ||
       socketpair(AF_UNIX, SOCK_STREAM, 0, other) != 0))
    return {-1, "socketpair failed", ""};
  int readEnd = onTerminal ? terminal.master : ends[0];
  int writeEnd = onTerminal ? terminal.slave : ends[1];
  if (readEnd < 0 || writeEnd < 0)
    return {-1, "no pseudo-terminal", ""};
  std::string lang = std::string("LANG=") + locale;
  std::string lcAll = std::string("LC_ALL=") + locale;
  std::string journal = to == Output::journal               ? journalStreamOf(writeEnd)
                        : to == Output::socketNotTheJournal ? journalStreamOf(other[1])
                                                            : "JOURNAL_STREAM_UNSET=";
  char* const environment[] = {lang.data(), lcAll.data(), journal.data(), nullptr};
  char binary[] = KELBRO_BINARY;
  char* const argv[] = {binary, nullptr};
  pid_t child = fork();
  if (child == 0) {
    dup2(writeEnd, STDOUT_FILENO);
    execProgram(binary, argv, environment);
    _exit(127);
  }
  // Only the child may hold the writing end now, or the read below would
  // never see its end.
  close(writeEnd);
  if (onTerminal)
    terminal.slave = -1;
  std::string output;
  char buffer[512];
  for (;;) {
    ssize_t n = read(readEnd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;  // a terminal whose last writer is gone reads as an error (EIO)
    output.append(buffer, static_cast<std::size_t>(n));
  }
  if (!onTerminal)
    close(readEnd);
  for (int fd : other)
    if (fd >= 0)
      close(fd);
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output, ""};
}

// The journal keeps UTF-8 text: there the square is UTF-8 whatever the
// locale, but only on the very stream the environment names.
TEST(KelbroBinary, SquareIsUtf8OnlyOnAUtf8TerminalAndInTheJournal) {
  struct Case {
    const char* name;
    Output to;
    const char* locale;
    const char* square;
  };
  const Case cases[] = {
      {"terminal, UTF-8", Output::terminal, "C.UTF-8", "\xE2\x96\xA0"},
      {"terminal, ASCII", Output::terminal, "C", "\xFE"},
      {"pipe, UTF-8", Output::pipe, "C.UTF-8", "\xFE"},
      {"the journal", Output::journal, "C", "\xE2\x96\xA0"},
      {"a socket the journal variable does not name", Output::socketNotTheJournal, "C", "\xFE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;  // empty: the run stops at the missing configuration
    Process p = runBinaryOn(c.to, c.locale);
    EXPECT_EQ(p.code, 1);
    EXPECT_EQ(p.output, std::string("\nKELBRO 1.5 for BBBS\n ") + c.square +
                            " Error opening config file. Returning to DOS\n");
  }
}

}  // namespace
