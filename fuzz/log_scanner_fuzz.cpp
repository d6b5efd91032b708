// Bytes as the log, yesterday fixed.  The vector and the plain search must
// agree, and the record must keep its invariants.
#include <unistd.h>

#include <cstring>

#include "fuzz_support.h"
#include "log/log_scanner.h"
#ifdef KELBRO_HAVE_SCAN_MODEL
#include <string>

#include "support/scan_model.h"
#endif

namespace {

const char* const yesterday = "19th December, 2026";

DayStatistics scanWith(const std::uint8_t* data, std::size_t size, SkipMethod method) {
  int fd = memoryFile(data, size);
  useSkipMethod(method);
  DayStatistics stats{};
  require(scanLog(fd, yesterday, stats) == ScanStatus::ok, "a memory file reads to its end");
  close(fd);
  return stats;
}

void checkInvariants(const DayStatistics& stats) {
  int sum = 0;
  for (int i = 0; i < connectSpeedCount; ++i)
    sum += stats.loginsBySpeed[i];
  require(stats.logins == sum, "logins is the sum of loginsBySpeed");
  int held = stats.newUsers < 0
                 ? 0
                 : (stats.newUsers > maxNewUserNames ? maxNewUserNames : stats.newUsers);
  for (int i = 0; i < maxNewUserNames; ++i) {
    const char* name = stats.newUserNames[i];
    require(std::memchr(name, '\0', newUserNameSize) != nullptr, "names are NUL-terminated");
    require(std::strlen(name) <= 34, "names hold at most 34 characters");
    if (i >= held)
      require(name[0] == '\0', "only the names counted are filled");
  }
  require(stats.busyPercent == 0, "the scan leaves busyPercent alone");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DayStatistics vector = scanWith(data, size, SkipMethod::vector32);
  DayStatistics narrow = scanWith(data, size, SkipMethod::vector16);
  DayStatistics plain = scanWith(data, size, SkipMethod::plain);
  require(std::memcmp(&vector, &plain, sizeof vector) == 0, "vector and plain search agree");
  require(std::memcmp(&narrow, &plain, sizeof narrow) == 0, "both vector widths agree");
  checkInvariants(vector);
#ifdef KELBRO_HAVE_SCAN_MODEL
  DayStatistics model =
      modelScan(std::string(reinterpret_cast<const char*>(data), size), yesterday);
  require(std::memcmp(&vector, &model, sizeof vector) == 0, "the scan matches its model");
#endif
  return 0;
}
