// What the real kelbro-report reads: each node's configuration and log, its
// own configuration, the exclude file and the daily screens for the web
// page, each by the rules the daily run reads its files by.  A device, a
// FIFO, a folder or a file larger than a small input may be is refused at
// once, with the file's name and the reason on standard error and exit
// code 1 (only a daily screen for the page is warned of and left out).
// Each run has a timeout: a report that reads or waits for ever fails
// instead of holding the suite.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/node_config.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

const std::string session =
    "10:00 CONNECT 14400/ARQ/V42BIS\r\n10:00 19th December, 2026\r\n"
    "10:00 Login: John Smith\r\n10:05 Downloaded: FILE.ZIP\r\n"
    "10:30 Logout: John Smith\r\n10:30 ----------------\r\n";

const std::string tooLarge = "it is too large: more than 1 MiB, far more than such a file holds";

// A file of `size` bytes of text, lines of 80 characters.
std::string textOfSize(std::size_t size) {
  std::string line = std::string(78, 'x') + "\r\n";
  std::string text;
  while (text.size() < size)
    text += line;
  return text;
}

void replaceByFifo(const char* path) {
  std::remove(path);
  ASSERT_EQ(mkfifo(path, 0666), 0);
}

// A link to a device, since only root may make one.
void replaceByZeroDevice(const char* path) {
  std::remove(path);
  ASSERT_EQ(symlink("/dev/zero", path), 0);
}

TEST(ReportInputs, ADeviceAFifoOrAnEndlessFileIsRefusedAtOnce) {
  struct Case {
    const char* name;
    void (*arrange)();
    const char* options;  // before the node's configuration
    int code;
    std::string errors;
  };
  const Case cases[] = {
      // The node's log
      {"/dev/zero as the log", [] { replaceByZeroDevice("NODE.LOG"); }, "", 1,
       "kelbro-report: NODE.LOG: cannot read the log: it is a device, not a regular file\n"},
      {"a FIFO as the log", [] { replaceByFifo("NODE.LOG"); }, "", 1,
       "kelbro-report: NODE.LOG: cannot read the log: it is a FIFO, not a regular file\n"},
      {"a folder as the log",
       [] {
         std::remove("NODE.LOG");
         std::filesystem::create_directory("NODE.LOG");
       },
       "", 1, "kelbro-report: NODE.LOG: cannot read the log: Is a directory\n"},

      // The node's configuration
      {"a FIFO as the configuration", [] { replaceByFifo("KELBRO.CFG"); }, "", 1,
       "kelbro-report: KELBRO.CFG: cannot read the configuration: it is a FIFO, not a regular "
       "file\n"},
      {"a configuration of 2 MiB",
       [] { writeFile("KELBRO.CFG", nodeConfig("18") + textOfSize(2 << 20)); }, "", 1,
       "kelbro-report: KELBRO.CFG: cannot read the configuration: " + tooLarge + "\n"},

      // The report's own configuration
      {"a FIFO as the report's configuration", [] { replaceByFifo("REPORT.CONF"); },
       "--report-config REPORT.CONF", 1,
       "kelbro-report: REPORT.CONF: cannot read the report's configuration: it is a FIFO, not a "
       "regular file\n"},
      {"a report configuration of 2 MiB",
       [] { writeFile("REPORT.CONF", "node KELBRO.CFG\n" + textOfSize(2 << 20)); },
       "--report-config REPORT.CONF", 1,
       "kelbro-report: REPORT.CONF: cannot read the report's configuration: " + tooLarge + "\n"},

      // The exclude file
      {"a FIFO as the exclude file", [] { replaceByFifo("EXCLUDE.TXT"); },
       "--exclude-file EXCLUDE.TXT", 1,
       "kelbro-report: EXCLUDE.TXT: cannot read the exclude file: it is a FIFO, not a regular "
       "file\n"},
      {"/dev/zero as the exclude file", [] { replaceByZeroDevice("EXCLUDE.TXT"); },
       "--exclude-file EXCLUDE.TXT", 1,
       "kelbro-report: EXCLUDE.TXT: cannot read the exclude file: it is a device, not a regular "
       "file\n"},
      {"an exclude file of one line of 2 MiB",
       [] { writeFile("EXCLUDE.TXT", std::string(2 << 20, 'x')); }, "--exclude-file EXCLUDE.TXT", 1,
       "kelbro-report: EXCLUDE.TXT: cannot read the exclude file: " + tooLarge + "\n"},
      {"an exclude file whose third line is longer than a name can be",
       [] {
         writeFile("EXCLUDE.TXT", "Sysop\r\nTest\r\n" + std::string(1025, 'x') + "\r\nGuest\r\n");
       },
       "--exclude-file EXCLUDE.TXT", 1,
       "kelbro-report: EXCLUDE.TXT: cannot read the exclude file: line 3 is longer than 1024 "
       "bytes, which no caller's name is\n"},
      {"an exclude file of lines as long as they may be",
       [] {
         std::string name = "John Smith";
         std::string blanks(1024 - name.size(), ' ');
         writeFile("EXCLUDE.TXT", name + blanks + "\r\n" + blanks + name);
       },
       "--exclude-file EXCLUDE.TXT", 0, ""},
      {"a folder as the exclude file", [] { std::filesystem::create_directory("EXCLUDE.TXT"); },
       "--exclude-file EXCLUDE.TXT", 1,
       "kelbro-report: EXCLUDE.TXT: cannot read the exclude file: Is a directory\n"},

      // The daily screen, read for the web page: left out, with a warning.
      {"a FIFO as the daily screen", [] { replaceByFifo("DAILY.ANS"); }, "--html WEB", 0,
       "kelbro-report: DAILY.ANS: warning: cannot read the daily screen for the web page: it is "
       "a FIFO, not a regular file\n"},
      {"a daily screen of 2 MiB", [] { writeFile("DAILY.ANS", textOfSize(2 << 20)); }, "--html WEB",
       0,
       "kelbro-report: DAILY.ANS: warning: cannot read the daily screen for the web page: " +
           tooLarge + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    writeFile("KELBRO.CFG", nodeConfig("18"));
    writeFile("NODE.LOG", session);
    writeFile("DAILY.ANS", "\x1b[0mthe daily screen\r\n");
    c.arrange();
    Process run = runReportBinaryWithin(
        20, std::string(c.options) + " --today 2026-12-20 --oneline KELBRO.CFG");
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.errors, c.errors);
    if (c.code != 0) {
      EXPECT_EQ(run.output, "");
    }
  }
}

}  // namespace
