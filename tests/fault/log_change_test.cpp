// A log that changes under the scan: cut short by copy-and-truncate
// rotation, cut and written on at the offset the BBS had (so that it ends
// larger than it was, beginning with a hole of bytes 0), or renamed away
// with a new one put in its place.  The figures would be of no one day's
// log, and the day would stay in the history for good, so the run stops
// with the log's read error and writes nothing.  A log that only grows, as
// the BBS writes on, is read as it stood when its scan began, however long
// it goes on growing.  Bytes 0 where the lines belong are warned of.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "fault_injection.h"
#include "node_files.h"
#include "support/console_texts.h"
#include "support/scratch_dir.h"

namespace {

// Old outputs, the history entered up to the night before yesterday: a
// clean run warns of nothing.
const nodeFiles::OldOutputs upToDate{true, true, true, {18, 12, 126}};

using expectedLine::banner;
using expectedLine::reading;

void appendTo(const char* path, const std::string& bytes) {
  writeFile(path, readFile(path) + bytes);
}

// Copy-and-truncate rotation under a BBS that keeps its offset: the log is
// cut to nothing, and the BBS writes its next line where the old end was.
void cutAndWriteOn(const char* path, const std::string& line) {
  std::uintmax_t end = std::filesystem::file_size(path);
  std::filesystem::resize_file(path, 0);
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(end));
  file.write(line.data(), static_cast<std::streamsize>(line.size()));
  EXPECT_TRUE(file.good());
}

// One of yesterday's sessions, as the BBS would go on writing them.
const std::string yesterdaysSession =
    "23:50 CONNECT 14400/ARQ/V42BIS\r\n23:50 19th December, 2026\r\n"
    "23:50 Login: Late Caller\r\n23:55 Logout: Late Caller\r\n23:55 ----------------\r\n";

// Each program as the tests run it, with the file call after which another
// process changes the log (the report reads at offsets, the others in
// sequence), and what it writes on standard output for a read error.
struct Program {
  const char* name;
  nodeFiles::Result (*run)();
  fault::Operation read;
  std::string readErrorOutput;
};

const Program programs[] = {
    {"kelbro", nodeFiles::run, fault::Operation::read,
     banner + reading + expectedLine::logReadError},
    {"kelbro-backfill", nodeFiles::backfill, fault::Operation::read,
     banner + reading + expectedLine::logReadError},
    {"kelbro-report", nodeFiles::report, fault::Operation::readAt, ""},
};

TEST(LogChange, ALogCutShortOrReplacedDuringTheScanIsAReadError) {
  struct Case {
    const char* name;
    std::function<void()> change;  // done once, after the first read of the log
    bool readError;
    const char* reason;
  };
  const Case cases[] = {
      {"cut to nothing", [] { truncate(nodeFiles::logPath, 0); }, true,
       "it was cut short while it was read"},
      {"cut to half",
       [] {
         truncate(nodeFiles::logPath, static_cast<off_t>(readFile(nodeFiles::logPath).size() / 2));
       },
       true, "it was cut short while it was read"},
      {"cut to nothing and written on at its old end",
       [] { cutAndWriteOn(nodeFiles::logPath, yesterdaysSession); }, true,
       "it was cut while it was read and has grown again since"},
      {"renamed away, a new log in its place",
       [] {
         std::rename(nodeFiles::logPath, "LOGS/NODE3.OLD");
         writeFile(nodeFiles::logPath, "");
       },
       true, "another file took its place while it was read"},
      {"renamed away, none in its place", [] { std::rename(nodeFiles::logPath, "LOGS/NODE3.OLD"); },
       true, "another file took its place while it was read"},
      {"grown by the BBS", [] { appendTo(nodeFiles::logPath, "10:59 Logout: A Caller\r\n"); },
       false, nullptr},
  };
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ScratchDir dir;
      nodeFiles::create(upToDate);
      nodeFiles::Outputs before = nodeFiles::readOutputs();
      fault::reset();
      bool done = false;
      fault::afterCall(program.read, nodeFiles::logPath, [&] {
        if (!done)
          c.change();
        done = true;
      });
      nodeFiles::Result result = program.run();
      fault::reset();
      ASSERT_TRUE(done);
      if (!c.readError) {
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.errors, "");
        continue;
      }
      EXPECT_EQ(result.code, 1);
      EXPECT_EQ(result.console, program.readErrorOutput);
      EXPECT_EQ(result.errors, std::string(program.name) + ": " + nodeFiles::logPath +
                                   ": cannot read the log: " + c.reason + "\n");
      nodeFiles::Outputs now = nodeFiles::readOutputs();
      nodeFiles::expectFile("daily screen", now.daily, before.daily);
      nodeFiles::expectFile("history", now.history, before.history);
      nodeFiles::expectFile("top-days screen", now.top, before.top);
      EXPECT_EQ(fault::openDescriptors(), 0);
    }
  }
}

// A BBS that writes faster than the log is read: after every read, one
// more of yesterday's sessions.  The scan takes the log as it stood when
// it began, so it ends, after a few reads.
TEST(LogChange, ALogThatNeverStopsGrowingDoesNotKeepTheScanGoing) {
  constexpr int mostSessions = 200;  // far more than the reads of the log as it was
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    ScratchDir dir;
    nodeFiles::create(upToDate);
    fault::reset();
    int written = 0;
    fault::afterCall(program.read, nodeFiles::logPath, [&] {
      if (written < mostSessions) {
        appendTo(nodeFiles::logPath, yesterdaysSession);
        ++written;
      }
    });
    nodeFiles::Result result = program.run();
    fault::reset();
    EXPECT_LT(written, 10);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.errors, "");
  }
}

// A run of bytes 0 where the log's lines belong (a log cut and written on
// before the run, the end of a log after a crash) leaves the run as it is,
// with a warning that names the offset where the bytes 0 begin.
TEST(LogChange, BytesZeroWhereLinesBelongAreWarnedOf) {
  struct Case {
    const char* name;
    std::string (*log)(const std::string& old);
    long warnedAt;  // -1 for no warning
  };
  const Case cases[] = {
      {"a hole before the BBS's next line",
       [](const std::string& old) { return std::string(old.size(), '\0') + yesterdaysSession; }, 0},
      {"bytes 0 at the end, after a crash",
       [](const std::string& old) { return old + std::string(3000, '\0'); }, 0},
      {"more bytes 0 at the end than are looked at first",
       [](const std::string& old) { return old + std::string(10000, '\0'); }, 0},
      {"a last line of three bytes 0",
       [](const std::string& old) { return old + std::string(3, '\0') + "\r\n"; }, 0},
      {"a short run of bytes 0 in a line",
       [](const std::string& old) { return old + std::string("23:59 A\0\0\0B\r\n", 13); }, -1},
  };
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ScratchDir dir;
      nodeFiles::create(upToDate);
      std::string old = readFile(nodeFiles::logPath);
      std::string log = c.log(old);
      writeFile(nodeFiles::logPath, log);
      // The hole begins the log; the other bytes 0 follow the old log.
      std::size_t at = log.compare(0, old.size(), old) == 0 ? old.size() : 0;
      nodeFiles::Result result = program.run();
      EXPECT_EQ(result.code, 0);
      std::string warning =
          c.warnedAt < 0
              ? ""
              : std::string(program.name) + ": " + nodeFiles::logPath +
                    ": warning: bytes 0 from byte " + std::to_string(at) +
                    " on, where log lines belong: the lines that stood there are lost "
                    "(a copy-and-truncate rotation while the BBS wrote on, or a crash)\n";
      EXPECT_EQ(result.errors, warning);
    }
  }
}

}  // namespace
