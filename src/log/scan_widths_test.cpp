/*
 * Checks that asking for a method really runs the build of that width, and that method names parse
 * as listed. A probe scan returns the width it was compiled for, so a wrong dispatch shows up as a
 * wrong number.
 */
#include "log/scan_widths.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// A scan that tells which build runs it: the bytes its width takes at once.
struct WidthScan {
  using Function = std::size_t (*)();
  template <class Width>
  [[gnu::always_inline]] static inline std::size_t run() {
    if constexpr (isOneByte<Width>)
      return 1;
    else
      return sizeof(Width);
  }
};

std::size_t widthOf(ScanMethod method) {
  switch (method) {
    case ScanMethod::plain:
      return 1;
    case ScanMethod::vector16:
      return 16;
    case ScanMethod::vector32:
      return 32;
    case ScanMethod::vector64:
      return 64;
  }
  // No build returns 0, so a method missing from the switch fails the comparison.
  return 0;
}

// Every method gives the same results, so a method that ran another width's
// build would pass every scan's test unseen.
TEST(ScanWidths, EachMethodRunsTheBuildOfItsWidth) {
  for (ScanMethod method : allScanMethods) {
    SCOPED_TRACE(scanMethodName(method));
    // The expected width is that of the method after fallback: with AVX2 but no AVX-512BW, asking
    // for vector64 must give 32.
    EXPECT_EQ(scanFor<WidthScan>(method)(), widthOf(runnableScanMethod(method)));
    if (scanMethodAvailable(method)) {
      EXPECT_EQ(runnableScanMethod(method), method);
    }
  }
  // These two must hold on every processor, as neither depends on a feature check.
  EXPECT_EQ(runnableScanMethod(ScanMethod::plain), ScanMethod::plain);
  EXPECT_EQ(runnableScanMethod(ScanMethod::vector16), ScanMethod::vector16);
}

TEST(ScanWidths, MethodNames) {
  struct Case {
    const char* text;
    bool known;
    ScanMethod method;
  };
  // Unknown names expect plain because the loop starts from it: a failed parse must not change the
  // method. Case, a trailing blank and scanMethodName's display text each make a name unknown.
  const Case cases[] = {
      {"plain", true, ScanMethod::plain},
      {"vector16", true, ScanMethod::vector16},
      {"sse2", true, ScanMethod::vector16},
      {"neon", true, ScanMethod::vector16},
      {"vector32", true, ScanMethod::vector32},
      {"avx2", true, ScanMethod::vector32},
      {"vector64", true, ScanMethod::vector64},
      {"avx512", true, ScanMethod::vector64},
      {"", false, ScanMethod::plain},
      {"PLAIN", false, ScanMethod::plain},
      {"avx", false, ScanMethod::plain},
      {"vector16 ", false, ScanMethod::plain},
      {"64-byte vectors", false, ScanMethod::plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScanMethod method = ScanMethod::plain;
    EXPECT_EQ(parseScanMethod(c.text, method), c.known);
    EXPECT_EQ(method, c.method);
  }
}

}  // namespace
