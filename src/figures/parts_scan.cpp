#include "figures/parts_scan.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <vector>

#include "figures/figure_parts.h"
#include "figures/part_starts.h"
#include "figures/scan_threads.h"
#include "platform/cpu_cores.h"
#include "platform/file_system.h"
#include "platform/task_threads.h"

namespace {

constexpr unsigned long long minPartBytes = 16ull << 20;

// The bytes the parts have read so far, for the progress line.
struct PartProgress {
  std::atomic<unsigned long long>* total;
  unsigned long long reported;  // the file offset the part reported last
};

void countPartProgress(void* context, unsigned long long offset) {
  PartProgress& part = *static_cast<PartProgress*>(context);
  part.total->fetch_add(offset - part.reported, std::memory_order_relaxed);
  part.reported = offset;
}

struct PartScan {
  int fd;
  const FigureOptions* options;
  ScanMethod method;
  std::vector<LogPart> ranges;
  std::vector<FigurePart> parts;
  std::vector<int> errors;  // errno of a part whose read failed; 0 for none
  std::atomic<std::size_t> next{0};
  std::atomic<unsigned long long> read{0};
  std::atomic<std::size_t> partsDone{0};
  std::atomic<std::size_t> daysDone{0};  // the days of those parts
  bool roomMade = false;
};

// Scans the parts left, one after another.
void scanParts(PartScan& scan) {
  std::unique_ptr<FigurePartScanner, void (*)(FigurePartScanner*)> scanner(newFigurePartScanner(),
                                                                           deleteFigurePartScanner);
  for (;;) {
    std::size_t k = scan.next.fetch_add(1);
    if (k >= scan.ranges.size())
      return;
    const LogPart& range = scan.ranges[k];
    PartProgress counter{&scan.read, range.begin};
    ScanProgress progress{countPartProgress, &counter};
    if (scanFigurePart(*scanner, scan.fd, range, *scan.options, &progress, scan.method,
                       scan.parts[k]) != ScanStatus::ok)
      scan.errors[k] = errno != 0 ? errno : EIO;
    scan.daysDone.fetch_add(scan.parts[k].days.size());
    scan.partsDone.fetch_add(1);
  }
}

// The join and the caller then build each day anew in the memory of this
// thread's heap, which the system hands out page by page, clearing each,
// at a cost that on a busy machine exceeds their own work.  So while the
// other threads scan, this one takes a block as large as the days will
// need (from the parts scanned so far) and gives it back: the heap keeps
// it, its pages already there (keepFreedMemoryForReuse).  No more than a
// block the heap serves from its own memory rather than a mapping.
constexpr std::size_t mostRoomMade = 30u << 20;
constexpr std::size_t pageBytes = 4096;

void makeRoomForDays(PartScan& scan) {
  std::size_t parts = scan.partsDone.load();
  if (scan.roomMade || parts == 0)
    return;
  scan.roomMade = true;
  std::size_t perDay = sizeof(DayFigures) + scan.options->laterBytesPerDay;
  std::size_t days = scan.daysDone.load() / parts * scan.ranges.size();
  std::size_t bytes = days < mostRoomMade / perDay ? days * perDay : mostRoomMade;
  std::unique_ptr<char[]> room(new char[bytes]);
  volatile char* page = room.get();
  for (std::size_t at = 0; at < bytes; at += pageBytes)
    page[at] = 0;
}

// Runs `threads` scanners.  With a progress line to tell, this thread
// tells it meanwhile; where a processor is left for it, it makes room for
// the days meanwhile; otherwise it scans as one of them.
void runThreads(PartScan& scan, unsigned threads, const ScanProgress* progress) {
  auto scanner = [&scan](std::size_t) { scanParts(scan); };
  if (progress != nullptr) {
    runTasksTogether(
        threads, scanner,
        [&] { progress->report(progress->context, scan.read.load(std::memory_order_relaxed)); },
        100);
    return;
  }
  if (threads > 1 && threads < usableCpuCores()) {
    runTasksTogether(
        threads, scanner, [&] { makeRoomForDays(scan); }, 1);
    return;
  }
  runTasksTogether(threads, scanner);
}

}  // namespace

std::vector<LogPart> cutIntoParts(int fd, const LogPart& stretch, unsigned long long partBytes,
                                  unsigned long long lastEnd, bool& failed) {
  std::vector<LogPart> ranges{LogPart{stretch.begin, lastEnd}};
  for (unsigned long long at = stretch.begin + partBytes; at < stretch.end; at += partBytes) {
    unsigned long long to = stretch.end - at > partBytes ? at + partBytes : stretch.end;
    unsigned long long start = dashesLineIn(fd, at, to, failed);
    if (start < to) {
      ranges.back().end = start;
      ranges.push_back(LogPart{start, lastEnd});
    }
  }
  return ranges;
}

ScanStatus scanFigureParts(int fd, const std::vector<LogPart>& ranges, const FigureOptions& options,
                           const ScanProgress* progress, ScanMethod method, unsigned threads,
                           std::vector<FigurePart>& parts) {
  PartScan scan;
  scan.fd = fd;
  scan.options = &options;
  scan.method = method;
  scan.ranges = ranges;
  scan.parts.resize(scan.ranges.size());
  scan.errors.assign(scan.ranges.size(), 0);
  if (!ranges.empty())
    scan.read = ranges.front().begin;
  runThreads(scan, threads < ranges.size() ? threads : static_cast<unsigned>(ranges.size()),
             progress);
  for (int error : scan.errors) {
    if (error != 0) {
      errno = error;
      return ScanStatus::readError;
    }
  }
  parts = std::move(scan.parts);
  return ScanStatus::ok;
}

PartsPlan partsPlanFor(unsigned long long logSize) {
  unsigned threads = chosenScanThreads();
  unsigned long long partBytes = logSize / threads + 1;
  return PartsPlan{threads, partBytes < minPartBytes ? minPartBytes : partBytes};
}

ScanStatus scanDayFigures(int fd, const FigureOptions& options, const ScanProgress* progress,
                          LogFigures& figures) {
  FileInfo info;
  if (fsInspectOpen(fd, info) != 0 || info.kind != FileKind::regular)
    return scanDayFigures(fd, options, progress, chosenScanMethod(), figures);
  return scanDayFiguresInParts(fd, options, progress, chosenScanMethod(), partsPlanFor(info.size),
                               figures);
}

ScanStatus scanDayFiguresInParts(int fd, const FigureOptions& options, const ScanProgress* progress,
                                 ScanMethod method, const PartsPlan& plan, LogFigures& figures) {
  FileInfo info;
  if (fsInspectOpen(fd, info) != 0)
    return ScanStatus::readError;
  bool failed = false;
  std::vector<LogPart> ranges =
      cutIntoParts(fd, LogPart{0, info.size}, plan.partBytes, wholeLog, failed);
  if (failed)
    return ScanStatus::readError;
  std::vector<FigurePart> parts;
  if (scanFigureParts(fd, ranges, options, progress, method, plan.threads, parts) != ScanStatus::ok)
    return ScanStatus::readError;
  figures = joinFigureParts(parts, options, plan.threads);
  if (progress != nullptr)
    progress->report(progress->context, info.size);
  return ScanStatus::ok;
}
