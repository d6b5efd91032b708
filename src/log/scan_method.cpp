/*
 * Settles which width of vectors the scans use, from the processor's features and an optional
 * environment setting. The setting is read and parsed once and kept with its diagnostic; the
 * method it names is checked against the processor separately, each time the chosen method is
 * asked for. So a known name the processor lacks falls back without being reported as ignored.
 */
#include "log/scan_method.h"

#include <cstring>

#include "platform/cpu_features.h"

namespace {

// The names a method goes by: its width, or the instructions that give
// that width on some processor.
struct MethodName {
  const char* name;
  ScanMethod method;
};

// Several names may share a method, but each name stands once, as the first match wins;
// scanMethodNames repeats the names by hand and must change with them.
constexpr MethodName methodNames[] = {
    {"plain", ScanMethod::plain},       {"vector16", ScanMethod::vector16},
    {"sse2", ScanMethod::vector16},     {"neon", ScanMethod::vector16},
    {"vector32", ScanMethod::vector32}, {"avx2", ScanMethod::vector32},
    {"vector64", ScanMethod::vector64}, {"avx512", ScanMethod::vector64},
};

constexpr char methodVariable[] = "KELBRO_SCAN_METHOD";

struct MethodChoice {
  ScanMethod method;
  IgnoredSetting ignored;
};

MethodChoice chooseMethod() {
  MethodChoice choice{fastestScanMethod(), IgnoredSetting{nullptr, nullptr, nullptr}};
  // The fastest method is already in place, and a failed parse leaves it there.
  const char* value = environmentValue(methodVariable);
  // An empty value is no setting.
  if (value != nullptr && value[0] != '\0' && !parseScanMethod(value, choice.method))
    choice.ignored = IgnoredSetting{methodVariable, value, scanMethodNames};
  return choice;
}

const MethodChoice& methodChoice() {
  // Initialised at the first call, even with several threads; later changes to the environment go
  // unseen.
  static const MethodChoice choice = chooseMethod();
  return choice;
}

}  // namespace

const char scanMethodNames[] = "plain, vector16, vector32, vector64, sse2, neon, avx2 or avx512";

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

// The fallback needs no second check, since fastestScanMethod returns only methods that
// scanMethodAvailable accepts.
ScanMethod runnableScanMethod(ScanMethod method) {
  return scanMethodAvailable(method) ? method : fastestScanMethod();
}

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

ScanMethod chosenScanMethod() { return runnableScanMethod(methodChoice().method); }

IgnoredSetting ignoredScanMethodSetting() { return methodChoice().ignored; }

// Compares whole names, case included, and leaves `method` untouched when it returns false, which
// chooseMethod relies on.
bool parseScanMethod(const char* text, ScanMethod& method) {
  for (const MethodName& name : methodNames) {
    if (std::strcmp(text, name.name) == 0) {
      method = name.method;
      return true;
    }
  }
  return false;
}
