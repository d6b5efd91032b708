// The environment's settings for tests, as the real programs take them: a
// method or a thread count that is named runs and gives the same report,
// and a value that names none is ignored with one warning.
#include <gtest/gtest.h>

#include <string>

#include "core/calendar.h"
#include "loggen/log_generator.h"
#include "support/node_config.h"
#include "support/run_binary.h"
#include "support/scoped_environment.h"
#include "support/scratch_dir.h"

namespace {

const char arguments[] = "-d --json --callers 5 KELBRO.CFG --today 2026-12-20";

class ScanSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    LogGeneratorOptions options;
    options.seed = 23;
    options.targetBytes = 300u << 10;
    options.lastDay = calendarDateFromYmd(2026, 12, 19);
    writeFile("NODE.LOG", generateLog(options));
    writeFile("KELBRO.CFG", nodeConfig("18"));
    Process plain = runReportBinary(arguments);
    ASSERT_EQ(plain.code, 0) << plain.errors;
    ASSERT_EQ(plain.errors, "");
    report = plain.output;
  }

  ScratchDir scratch;
  ScopedEnvironment noMethod{"KELBRO_SCAN_METHOD", nullptr};
  ScopedEnvironment noThreads{"KELBRO_SCAN_THREADS", nullptr};
  std::string report;  // with neither set
};

TEST_F(ScanSettings, EverySettingGivesTheSameReport) {
  struct Case {
    const char* variable;
    const char* value;
    const char* warning;  // the line on standard error, or null
  };
  const Case cases[] = {
      {"KELBRO_SCAN_METHOD", "plain", nullptr},
      {"KELBRO_SCAN_METHOD", "vector16", nullptr},
      {"KELBRO_SCAN_METHOD", "avx2", nullptr},
      {"KELBRO_SCAN_METHOD", "vector64", nullptr},
      {"KELBRO_SCAN_METHOD", "", nullptr},
      {"KELBRO_SCAN_METHOD", "vector128",
       "kelbro-report: KELBRO_SCAN_METHOD: warning: \"vector128\" is not understood (it takes "
       "plain, vector16, vector32, vector64, sse2, neon, avx2 or avx512); ignored\n"},
      {"KELBRO_SCAN_THREADS", "1", nullptr},
      {"KELBRO_SCAN_THREADS", "8", nullptr},
      {"KELBRO_SCAN_THREADS", "0",
       "kelbro-report: KELBRO_SCAN_THREADS: warning: \"0\" is not understood (it takes a number "
       "from 1 to 8); ignored\n"},
      {"KELBRO_SCAN_THREADS", "2x",
       "kelbro-report: KELBRO_SCAN_THREADS: warning: \"2x\" is not understood (it takes a number "
       "from 1 to 8); ignored\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    ScopedEnvironment setting(c.variable, c.value);
    Process run = runReportBinary(arguments);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.errors, c.warning != nullptr ? c.warning : "");
    EXPECT_EQ(run.output, report);
  }
}

// The nightly programs take the method too, and say so in their own name.
TEST_F(ScanSettings, TheNightlyProgramsWarnOfAnUnknownMethod) {
  ScopedEnvironment setting("KELBRO_SCAN_METHOD", "fastest");
  const std::string warning = ": KELBRO_SCAN_METHOD: warning: \"fastest\" is not understood";
  Process daily = runBinary("KELBRO.CFG");
  EXPECT_EQ(daily.code, 0) << daily.errors;
  EXPECT_EQ(daily.errors.rfind("kelbro" + warning, 0), 0u) << daily.errors;
  Process backfill = runBackfillBinary("KELBRO.CFG");
  EXPECT_EQ(backfill.code, 0) << backfill.errors;
  EXPECT_EQ(backfill.errors.rfind("kelbro-backfill" + warning, 0), 0u) << backfill.errors;
}

}  // namespace
