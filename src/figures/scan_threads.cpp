/*
 * Both public getters read one cached choice, so the thread count and the report of a refused
 * setting come from the same look at the environment, whichever is called first.
 */
#include "figures/scan_threads.h"

#include "platform/cpu_cores.h"

namespace {

constexpr char threadsVariable[] = "KELBRO_SCAN_THREADS";
constexpr char threadsTaken[] = "a number from 1 to 8";
static_assert(maxScanThreads == 8, "threadsTaken names the highest");

// The number `text` holds in decimal digits alone, if it is from 1 to
// maxScanThreads.
bool parseThreads(const char* text, unsigned& threads) {
  unsigned value = 0;
  const char* c = text;
  // Stopping once the value passes maxScanThreads keeps a long digit string from overflowing:
  // "123" stops at 12 with the 3 unread and is refused, while "08" passes as 8.
  for (; *c >= '0' && *c <= '9' && value <= maxScanThreads; ++c)
    value = value * 10 + static_cast<unsigned>(*c - '0');
  if (c == text || *c != '\0' || value < 1 || value > maxScanThreads)
    return false;
  threads = value;
  return true;
}

struct ThreadsChoice {
  unsigned threads;
  IgnoredSetting ignored;
};

ThreadsChoice chooseThreads() {
  // The processor count stands unless parseThreads succeeds, since it leaves its output untouched
  // on failure.
  ThreadsChoice choice{scanThreadsFor(usableCpuCores()), IgnoredSetting{nullptr, nullptr, nullptr}};
  const char* value = environmentValue(threadsVariable);
  // An empty value is no setting.
  if (value != nullptr && value[0] != '\0' && !parseThreads(value, choice.threads))
    choice.ignored = IgnoredSetting{threadsVariable, value, threadsTaken};
  return choice;
}

const ThreadsChoice& threadsChoice() {
  static const ThreadsChoice choice = chooseThreads();
  return choice;
}

}  // namespace

unsigned chosenScanThreads() { return threadsChoice().threads; }

IgnoredSetting ignoredScanThreadsSetting() { return threadsChoice().ignored; }

unsigned scanThreadsFor(unsigned cores) {
  if (cores == 0)
    return 1;
  return cores < maxScanThreads ? cores : maxScanThreads;
}
