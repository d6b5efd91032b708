// How the scans search the log's bytes.  Every method gives identical
// results, and tests check that they do; they differ in speed only.  The
// plain one is the reference the others are tested against.
#pragma once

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

// The fastest method this processor runs: what the programs use.
ScanMethod fastestScanMethod();

// "plain", "16-byte vectors", "32-byte vectors" or "64-byte vectors".
const char* scanMethodName(ScanMethod method);
