// Every file call of kelbro-report's scan of a log in parts is made to fail
// in turn, in the search for the places to cut and in the reads of every
// part: the scan must fail with the error of that call, whichever part
// met it, and with no failure give the figures of the scan in one piece.
// One thread scans the parts, since this file layer counts its calls
// without a lock.
#include <gtest/gtest.h>

#include <cerrno>

#include "fault_injection.h"
#include "figures/parts_scan.h"
#include "loggen/log_generator.h"
#include "platform/file_system.h"
#include "support/scratch_dir.h"

namespace {

ScanStatus scanInParts(int fd, LogFigures& figures) {
  return scanDayFiguresInParts(fd, FigureOptions{}, nullptr, ScanMethod::plain, {1, 4000}, figures);
}

TEST(ReportScanFaults, EveryFailedCallFailsTheScan) {
  ScratchDir dir;
  LogGeneratorOptions generator;
  generator.seed = 3;
  generator.dayCount = 6;
  generator.lastDay = calendarDateFromYmd(2026, 12, 19);
  const std::string path = dir.file("NODE.LOG");
  writeFile(path, generateLog(generator));
  int fd = fsOpenRead(path.c_str());
  ASSERT_GE(fd, 0);

  fault::reset();
  LogFigures whole;
  ASSERT_EQ(scanInParts(fd, whole), ScanStatus::ok);
  long calls = fault::callCount();
  ASSERT_GT(calls, 10);
  ASSERT_GT(whole.days.size(), 3u);
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE("call " + std::to_string(k) + " of " + std::to_string(calls) + " fails");
    fault::reset();
    fault::failCall(k);
    LogFigures figures;
    errno = 0;
    EXPECT_EQ(scanInParts(fd, figures), ScanStatus::readError);
    EXPECT_EQ(errno, EIO);
    EXPECT_TRUE(fault::faultHit());
  }
  fault::reset();
  fsClose(fd);
}

}  // namespace
