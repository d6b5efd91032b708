// How many threads kelbro-report's scan shares a log among, chosen once, at
// the first call: one for each processor the process may use, at most
// maxScanThreads, unless the environment variable KELBRO_SCAN_THREADS
// names a number from 1 to maxScanThreads (for tests: 1 scans any log as
// one part, in one thread).  A value that is no such number is ignored,
// and ignoredScanThreadsSetting tells it for the diagnostic.
#pragma once

#include "platform/environment.h"

constexpr unsigned maxScanThreads = 8;

unsigned chosenScanThreads();
IgnoredSetting ignoredScanThreadsSetting();

// The threads for `cores` processors: at least one, at most maxScanThreads.
unsigned scanThreadsFor(unsigned cores);
