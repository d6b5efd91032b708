// Logs opened to be scanned, plain or gzip-compressed: a plain log is the
// file itself, an archive its inflated bytes, every member of it, and a
// damaged, truncated or oversized archive is refused with its reason
// instead of being read in part.
#include "figures/log_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "figures/parts_scan.h"
#include "platform/file_system.h"
#include "support/differential_logs.h"
#include "support/figure_differences.h"
#include "support/scratch_dir.h"

#if KELBRO_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

// Reads from wherever the descriptor stands, without rewinding. The loop stops on a negative
// result as on 0, so a failed read shows up only as missing bytes in the caller's comparison.
std::string readAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (long n; (n = fsRead(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
}

// Opens `name` in the current folder, inflating into it.
int openIn(const ScratchDir& dir, const std::string& name, LogInput& input, FileError& error,
           unsigned long long limit = maxInflatedBytes) {
  return openLogInput(dir.file(name).c_str(), Links::follow, dir.path().c_str(), input, error,
                      limit);
}

TEST(LogInput, APlainLogIsTheFileItself) {
  ScratchDir dir;
  const std::string log = generatedLog(3, 20000);
  writeFile(dir.file("NODE1.LOG"), log);
  LogInput input;
  FileError error{};
  ASSERT_EQ(openIn(dir, "NODE1.LOG", input, error), 0) << error.action;
  EXPECT_FALSE(input.compressed);
  EXPECT_EQ(input.start.info.size, log.size());
  EXPECT_EQ(readAll(input.fd), log);
  closeLogInput(input);
  // Too short for gzip's magic, or only almost gzip: plain.
  for (const std::string& bytes : {std::string("\x1f"), std::string("\x1f\x8b\x07 rest")}) {
    // The second sample has both of gzip's magic bytes but a 7 in the third, where deflate's
    // method number 8 would stand.
    writeFile(dir.file("SHORT.LOG"), bytes);
    ASSERT_EQ(openIn(dir, "SHORT.LOG", input, error), 0);
    EXPECT_FALSE(input.compressed);
    EXPECT_EQ(readAll(input.fd), bytes);
    closeLogInput(input);
  }
  // A missing log is refused as any input is.
  EXPECT_EQ(openIn(dir, "NONE.LOG", input, error), -1);
  EXPECT_EQ(error.number, ENOENT);
}

#if KELBRO_HAVE_ZLIB

// One gzip member holding `bytes`.
std::string gzipped(const std::string& bytes) {
  // Zeroed, so that the allocator pointers are null and zlib uses its own allocation functions.
  z_stream z{};
  // Window bits of 15 give the largest window; the 16 added asks for a gzip header and trailer in
  // place of zlib's own.
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // Room for the worst case, so that the single deflate call below can finish and return
  // Z_STREAM_END, for empty input too.
  std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
  // The cast only satisfies zlib's pointer type; deflate does not write to its input.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // Cuts the spare room off, since any bytes left after the trailer would no longer be part of the
  // member.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(LogInput, AnArchiveIsItsInflatedBytesEveryMember) {
  ScratchDir dir;
  const std::string first = generatedLog(4, 300000);
  const std::string second = generatedLog(5, 20000);
  struct Case {
    const char* name;
    std::string archive;
    std::string log;
  };
  const Case cases[] = {
      {"one member", gzipped(first), first},
      {"two members, as gzip writes appended archives", gzipped(first) + gzipped(second),
       first + second},
      {"an empty member among them", gzipped(second) + gzipped("") + gzipped(second),
       second + second},
      {"an empty log", gzipped(""), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir.file("NODE1.LOG.gz"), c.archive);
    LogInput input;
    FileError error{};
    ASSERT_EQ(openIn(dir, "NODE1.LOG.gz", input, error), 0) << error.action << " " << error.reason;
    EXPECT_TRUE(input.compressed);
    // The start information describes the archive as it lies on disk, while the descriptor
    // inspected next leads to the inflated bytes.
    EXPECT_EQ(input.start.info.size, c.archive.size());
    FileInfo info;
    ASSERT_EQ(fsInspectOpen(input.fd, info), 0);
    EXPECT_EQ(info.kind, FileKind::regular);
    EXPECT_EQ(info.size, c.log.size());
    // The scans read it as they read the plain log.
    LogFigures fromArchive;
    // Nothing rewinds between this scan and the read after it, so the full log comes back only if
    // the scan leaves the descriptor at the start.
    ASSERT_EQ(scanDayFigures(input.fd, FigureOptions{}, nullptr, fromArchive), ScanStatus::ok);
    EXPECT_EQ(readAll(input.fd), c.log);  // read from its start
    closeLogInput(input);
    writeFile(dir.file("NODE1.LOG"), c.log);
    ASSERT_EQ(openIn(dir, "NODE1.LOG", input, error), 0);
    LogFigures fromLog;
    ASSERT_EQ(scanDayFigures(input.fd, FigureOptions{}, nullptr, fromLog), ScanStatus::ok);
    closeLogInput(input);
    EXPECT_EQ(figuresDifferences(fromLog, fromArchive), "");
  }
  // Nothing is left behind in the folder the bytes were inflated in.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no set order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"NODE1.LOG", "NODE1.LOG.gz"}));
}

TEST(LogInput, ABadArchiveIsRefusedNotReadInPart) {
  ScratchDir dir;
  const std::string log = generatedLog(6, 50000);
  const std::string archive = gzipped(log);
  std::string damaged = archive;
  // An exclusive or with a nonzero value always changes the byte, whatever the generated log
  // compressed to.
  damaged[archive.size() / 2] = static_cast<char>(damaged[archive.size() / 2] ^ 0x55);
  std::string badCheck = archive;
  // The trailer is four bytes of CRC-32 and then four of length, so the sixth byte from the end is
  // the third of the check value. The compressed data stays intact.
  badCheck[archive.size() - 6] = static_cast<char>(badCheck[archive.size() - 6] ^ 1);  // CRC-32
  struct Case {
    const char* name;
    std::string bytes;
    unsigned long long limit;
    const char* reason;
  };
  // A gzip header takes at least 10 bytes, so 5 stop inside it. Taking 3 off the end leaves five
  // of the eight trailer bytes: the whole CRC-32 and one byte of the length. The 40 bytes of a
  // second member reach past its header into its data.
  const Case cases[] = {
      {"cut inside its header", archive.substr(0, 5), maxInflatedBytes, truncatedArchiveReason},
      {"cut inside its data", archive.substr(0, archive.size() / 2), maxInflatedBytes,
       truncatedArchiveReason},
      {"cut inside its trailer", archive.substr(0, archive.size() - 3), maxInflatedBytes,
       truncatedArchiveReason},
      {"a second member cut short", archive + archive.substr(0, 40), maxInflatedBytes,
       truncatedArchiveReason},
      {"a byte of its data changed", damaged, maxInflatedBytes, damagedArchiveReason},
      {"its check value wrong", badCheck, maxInflatedBytes, damagedArchiveReason},
      {"bytes after it that are no gzip member", archive + "10:00 CONNECT 2400\r\n",
       maxInflatedBytes, damagedArchiveReason},
      {"inflating to more than the limit", archive, log.size() - 1, oversizedArchiveReason},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir.file("BAD.gz"), c.bytes);
    LogInput input;
    FileError error{};
    EXPECT_EQ(openIn(dir, "BAD.gz", input, error, c.limit), -1);
    EXPECT_EQ(input.fd, -1);
    EXPECT_STREQ(error.action, "read");
    // This compares pointers, not text as the line above does, so the reason must be that very
    // constant; a copy with the same wording would fail.
    EXPECT_EQ(error.reason, c.reason);
  }
  // Exactly at the limit is fine.
  writeFile(dir.file("GOOD.gz"), archive);
  // The same archive was refused above with a limit of one byte less, which pins the limit as
  // inclusive.
  LogInput input;
  FileError error{};
  ASSERT_EQ(openIn(dir, "GOOD.gz", input, error, log.size()), 0);
  closeLogInput(input);
  // No folder to inflate into.
  EXPECT_EQ(openLogInput(dir.file("GOOD.gz").c_str(), Links::follow, dir.file("missing").c_str(),
                         input, error),
            -1);
  // The archive itself has just been opened successfully, so this error comes from the missing
  // folder.
  EXPECT_EQ(error.number, ENOENT);
}

#else

TEST(LogInput, AnArchiveIsRefusedWithoutZlib) {
  ScratchDir dir;
  // The length is given because the bytes contain zeros; without it the string would end after the
  // third byte. These ten bytes are a bare gzip header with no data behind it.
  writeFile(dir.file("NODE1.LOG.gz"), std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10));
  LogInput input;
  FileError error{};
  EXPECT_FALSE(readsCompressedLogs());
  EXPECT_EQ(openIn(dir, "NODE1.LOG.gz", input, error), -1);
  EXPECT_EQ(error.reason, noZlibReason);
}

#endif

}  // namespace
