/*
 * Picks the search method by asking the processor what it supports. The plain and 16-byte methods
 * count as available everywhere, so a fallback exists on every machine.
 */
#include "log/scan_method.h"

#include "platform/cpu_features.h"

bool scanMethodAvailable(ScanMethod method) {
  switch (method) {
    case ScanMethod::plain:
    case ScanMethod::vector16:
      return true;
    case ScanMethod::vector32:
      return cpuHasAvx2();
    case ScanMethod::vector64:
      return cpuHasAvx512bw();
  }
  return false;
}

ScanMethod runnableScanMethod(ScanMethod method) {
  return scanMethodAvailable(method) ? method : fastestScanMethod();
}

// Tested from the widest down, so AVX-512BW wins where AVX2 is present too; the plain method is
// never chosen here.
ScanMethod fastestScanMethod() {
  if (cpuHasAvx512bw())
    return ScanMethod::vector64;
  return cpuHasAvx2() ? ScanMethod::vector32 : ScanMethod::vector16;
}

const char* scanMethodName(ScanMethod method) {
  switch (method) {
    case ScanMethod::plain:
      return "plain";
    case ScanMethod::vector16:
      return "16-byte vectors";
    case ScanMethod::vector32:
      return "32-byte vectors";
    case ScanMethod::vector64:
      return "64-byte vectors";
  }
  return "?";
}
