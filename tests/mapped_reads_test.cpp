// Reads through mapped windows of a file: the same reads and views as
// reads through a buffer, whatever the window (lines, carriage-return line
// ends and bytes 26 across a window's edge), and a file cut short while a
// window of it is mapped ends the reads instead of the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/calendar.h"
#include "log/all_days_scanner.h"
#include "log/day_blocks.h"
#include "loggen/log_generator.h"
#include "platform/dos_text_reader.h"
#include "platform/file_system.h"
#include "platform/input_change.h"
#include "support/node_config.h"
#include "support/run_binary.h"
#include "support/scoped_environment.h"
#include "support/scratch_dir.h"

namespace {

// What a scan sees: every read, then the bytes of every view it walks,
// each kept from the last line start on, as the scans of every day do.
// A view may end sooner at a window's edge than at the buffer's end, but
// the bytes walked are the same, and a refill fails only where the buffer's
// would: at the end of the file, or with a view as large as the buffer.
struct Seen {
  std::vector<std::string> reads;
  std::string walked;
};

int openLog(const char* path) {
  int fd = fsOpenRead(path);
  EXPECT_GE(fd, 0);
  return fd;
}

// `window` 0 reads through the buffer.
Seen readAll(const char* path, std::size_t capacity, std::size_t window) {
  Seen seen;
  std::vector<char> buffer(capacity);
  int fd = openLog(path);
  {
    DosTextReader reader(fd, buffer.data(), buffer.size());
    reader.mapWindows(window);
    char line[dosLineSize];
    for (;;) {
      DosRead read = reader.readLine(line);
      seen.reads.emplace_back(line, read.length);
      if (read.metEnd)
        break;
    }
  }
  fsRewind(fd);
  {
    DosTextReader reader(fd, buffer.data(), buffer.size());
    reader.mapWindows(window);
    std::size_t keep = 0;
    for (;;) {
      if (!reader.refill(keep)) {
        DosView view = reader.view();
        seen.walked.append(view.data, view.size);
        break;
      }
      DosView view = reader.view();
      std::string bytes(view.data, view.size);
      std::size_t lineStart = bytes.rfind('\n');
      keep = lineStart == std::string::npos ? 0 : lineStart + 1;
      seen.walked.append(view.data, keep);
    }
  }
  fsClose(fd);
  return seen;
}

// A log whose lines fall across every edge of small windows: lines of
// every length up to past a read, CR LF split at an edge, a byte 26 inside
// a line, and the padding of bytes 26 that ends the text.
std::string edgyLog(std::size_t unit) {
  std::string log;
  for (std::size_t length = 0; log.size() < 3 * unit; length = (length + 37) % 300)
    log += std::string(length, 'a' + static_cast<char>(length % 26)) + "\r\n";
  // Lines of x up to the byte before an edge, none longer than a buffer.
  while (log.size() % unit != unit - 1)
    log += log.size() % 100 == 0 ? '\n' : 'x';
  log +=
      "\r\nb\x1a"
      "c\r\n";
  log += std::string(unit - 3, 'y') + "\r\n";
  log += std::string(40, '\x1a');
  return log;
}

TEST(MappedReads, GiveTheReadsAndViewsOfReadsThroughTheBuffer) {
  std::size_t unit = fsMapUnit();
  if (unit == 0)
    GTEST_SKIP() << "files are never mapped on this system";
  ScratchDir dir;
  writeFile("LOG", edgyLog(unit));
  struct Case {
    std::size_t capacity;
    std::size_t window;
  };
  const Case cases[] = {
      {600, unit}, {600, 2 * unit}, {3 * unit, unit}, {3 * unit, 4 * unit}, {64 * unit, 64 * unit}};
  for (const Case& c : cases) {
    SCOPED_TRACE("capacity " + std::to_string(c.capacity) + ", window " + std::to_string(c.window));
    Seen copied = readAll("LOG", c.capacity, 0);
    Seen mapped = readAll("LOG", c.capacity, c.window);
    EXPECT_EQ(mapped.reads, copied.reads);
    EXPECT_EQ(mapped.walked, copied.walked);
  }
}

// Windows large enough to start at one of the system's large pieces of a
// cached file: each new window begins up to a piece before the bytes kept,
// and its edges fall at pieces, where the log puts a CR LF, a byte 26 and
// lines of every length.
TEST(MappedReads, WindowsFromLargePiecesGiveTheReadsThroughTheBuffer) {
  std::size_t unit = fsMapUnit();
  std::size_t piece = fsMapPiece();
  if (unit == 0 || piece <= unit)
    GTEST_SKIP() << "files are not mapped in large pieces on this system";
  ScratchDir dir;
  writeFile("LOG", edgyLog(piece));
  struct Case {
    std::size_t capacity;
    std::size_t window;
  };
  // Just too small for a start at a piece, just large enough, and more.
  const Case cases[] = {{3 * unit, piece + 3 * unit},
                        {3 * unit, piece + 4 * unit},
                        {64 * unit, 2 * piece},
                        {64 * unit, 2 * piece + 65 * unit}};
  for (const Case& c : cases) {
    SCOPED_TRACE("capacity " + std::to_string(c.capacity) + ", window " + std::to_string(c.window));
    Seen copied = readAll("LOG", c.capacity, 0);
    Seen mapped = readAll("LOG", c.capacity, c.window);
    EXPECT_EQ(mapped.reads, copied.reads);
    EXPECT_EQ(mapped.walked, copied.walked);
  }
}

// Cut after the first read, with the rest of the window still to be read:
// the reads end where the file now ends, or go on over bytes 0, and the
// check after the reading tells the cut, even once the file has grown
// back, its first bytes as they were, past the size it had.
TEST(MappedReads, AFileCutWhileAWindowIsMappedEndsTheReads) {
  std::size_t unit = fsMapUnit();
  if (unit == 0)
    GTEST_SKIP() << "files are never mapped on this system";
  ScratchDir dir;
  const std::string log = edgyLog(unit) + edgyLog(unit);
  writeFile("LOG", log);
  InputStart start;
  FileError error;
  int fd = openWatchedInput("LOG", Links::follow, start, error);
  ASSERT_GE(fd, 0);
  std::vector<char> buffer(unit);
  {
    DosTextReader reader(fd, buffer.data(), buffer.size());
    reader.mapWindows(16 * unit);
    char line[dosLineSize];
    reader.readLine(line);
    ASSERT_EQ(truncate("LOG", static_cast<off_t>(unit / 2)), 0);
    int reads = 0;
    while (!reader.readLine(line).metEnd)
      ++reads;
    EXPECT_LT(reads, 1000);
    EXPECT_FALSE(reader.failed());
  }
  writeFile("LOG", log + log);
  InputEnd end = checkInputEnd(fd, "LOG", start);
  fsClose(fd);
  ASSERT_NE(end.error.reason, nullptr);
  EXPECT_STREQ(end.error.reason, "it was cut while it was read and has grown again since");
}

// The handler takes only the faults of a watched window: a SIGBUS sent by
// another process, or a fault of a mapping that no reader watches, still
// ends the process.
TEST(MappedReadsDeathTest, ABusErrorOutsideTheWindowsStillEndsTheProcess) {
  std::size_t unit = fsMapUnit();
  if (unit == 0)
    GTEST_SKIP() << "files are never mapped on this system";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ScratchDir dir;
  writeFile("LOG", edgyLog(unit));
  // A window read and let go, so that the handler is in place.
  readAll("LOG", 600, 2 * unit);
  EXPECT_DEATH(kill(getpid(), SIGBUS), "");
  int fd = openLog("LOG");
  const char* data = fsMapRead(fd, 0, 2 * unit, 0);
  ASSERT_NE(data, nullptr);
  EXPECT_DEATH(
      {
        ASSERT_EQ(truncate("LOG", 0), 0);
        volatile char c = data[unit];
        (void)c;
      },
      "");
  fsUnmapRead(data, 2 * unit, 0);
  fsClose(fd);
}

// The backfill's scan of a log that another thread cuts while it runs, to
// nothing or to half, at different moments: the scan ends without harm.
TEST(MappedReads, TheScanOfEveryDaySurvivesALogCutWhileItRuns) {
  if (fsMapUnit() == 0)
    GTEST_SKIP() << "files are never mapped on this system";
  ScratchDir dir;
  LogGeneratorOptions options;
  options.seed = 5;
  options.targetBytes = 4u << 20;
  options.lastDay = calendarDateFromYmd(2026, 12, 19);
  const std::string log = generateLog(options);
  auto blocks = std::make_unique<DayBlocks>();
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    writeFile("LOG", log);
    InputStart start;
    FileError error;
    int fd = openWatchedInput("LOG", Links::follow, start, error);
    ASSERT_GE(fd, 0);
    std::thread cut([k] {
      std::this_thread::sleep_for(std::chrono::microseconds(200 * k));
      EXPECT_EQ(truncate("LOG", k % 2 == 0 ? 0 : static_cast<off_t>(1u << 20)), 0);
    });
    ScanStatus status = scanAllDays(fd, *blocks, nullptr);
    cut.join();
    EXPECT_EQ(status, ScanStatus::ok);
    InputEnd end = checkInputEnd(fd, "LOG", start);
    fsClose(fd);
    ASSERT_NE(end.error.reason, nullptr);
    EXPECT_STREQ(end.error.reason, "it was cut short while it was read");
  }
}

// Each program as a sysop runs it, with windows far smaller than the
// backfill's own (the daily run and the report map only when told to):
// the same console, history, screens and report as through reads.
TEST(MappedReads, EveryProgramGivesTheSameWhateverItsWindow) {
  if (fsMapUnit() == 0)
    GTEST_SKIP() << "files are never mapped on this system";
  ScratchDir dir;
  LogGeneratorOptions options;
  options.seed = 11;
  options.targetBytes = 600u << 10;
  options.lastDay = previousDay(todayFromSystemDate());
  writeFile("NODE.LOG", generateLog(options));
  writeFile("KELBRO.CFG", nodeConfig("18"));
  struct Program {
    const char* name;
    Process (*run)(const std::string& arguments);
    const char* arguments;
  };
  const Program programs[] = {
      {"kelbro-backfill", runBackfillBinary, "KELBRO.CFG"},
      {"kelbro", runBinary, "KELBRO.CFG"},
      {"kelbro-report", runReportBinary, "-d --json --callers 5 KELBRO.CFG"},
  };
  // Each run starts from no history and no screens; what it leaves is
  // compared with its run through reads.
  auto outputs = [](const Program& program, const char* window) {
    ScopedEnvironment setting("KELBRO_READ_WINDOW", window);
    for (const char* name : {"TOPDAY01.KEL", "TOP.ANS", "DAILY.ANS"})
      std::remove(name);
    Process run = program.run(program.arguments);
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::string left = run.output;
    for (const char* name : {"TOPDAY01.KEL", "TOP.ANS", "DAILY.ANS"})
      left += "\n" + std::string(name) + ":" + (fileExists(name) ? readFile(name) : "");
    return left;
  };
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    std::string copied = outputs(program, "0");
    for (const char* window : {"1", "8192", "65536", "4194304"}) {
      SCOPED_TRACE(window);
      EXPECT_EQ(outputs(program, window), copied);
    }
  }
}

// A value that names no size is ignored with one warning, as the other
// settings for tests are.
TEST(MappedReads, AWindowThatNamesNoSizeIsIgnoredWithAWarning) {
  ScratchDir dir;
  writeFile("NODE.LOG", "");
  writeFile("KELBRO.CFG", nodeConfig("18"));
  ScopedEnvironment setting("KELBRO_READ_WINDOW", "4M");
  Process run = runBackfillBinary("KELBRO.CFG");
  EXPECT_EQ(run.code, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "kelbro-backfill: KELBRO_READ_WINDOW: warning: \"4M\" is not understood (it takes a "
            "number of bytes up to 4294967296, 0 for none); ignored\n");
}

}  // namespace
