// How the scans search the log's bytes.  Every method gives identical
// results, and tests check that they do; they differ in speed only.  The
// plain one is the reference the others are tested against.
#pragma once

#include "platform/environment.h"

enum class ScanMethod {
  plain,     // a byte at a time, on any processor
  vector16,  // 16-byte vectors: SSE2 on x86-64, NEON on ARM
  vector32,  // 32-byte vectors, where the processor has AVX2
  vector64,  // 64-byte vectors, where the processor has AVX-512BW
};

constexpr ScanMethod allScanMethods[] = {ScanMethod::plain, ScanMethod::vector16,
                                         ScanMethod::vector32, ScanMethod::vector64};

// Whether this processor runs `method` as itself.
bool scanMethodAvailable(ScanMethod method);

// The method that runs for `method`: itself, or where the processor lacks
// it, the fastest it has.
ScanMethod runnableScanMethod(ScanMethod method);

// The fastest method this processor runs.
ScanMethod fastestScanMethod();

// The method the programs scan with, chosen once, at the first call: the
// fastest, unless the environment variable KELBRO_SCAN_METHOD names one
// (for tests, and for timing the methods): plain, vector16 (also sse2 or
// neon), vector32 (avx2) or vector64 (avx512).  A method the processor
// lacks gives way to the fastest it has; a value that names none is
// ignored, and ignoredScanMethodSetting tells it for the diagnostic.
ScanMethod chosenScanMethod();
IgnoredSetting ignoredScanMethodSetting();

// The method that `text` names, as KELBRO_SCAN_METHOD and kelbro-scan's
// --method take it; false when it names none.
bool parseScanMethod(const char* text, ScanMethod& method);

// What parseScanMethod takes, for a diagnostic or a usage text.
extern const char scanMethodNames[];

// "plain", "16-byte vectors", "32-byte vectors" or "64-byte vectors".
const char* scanMethodName(ScanMethod method);
