#include "platform/mapped_windows.h"

#include <cstdlib>
#include <mutex>

#include "platform/file_system.h"

namespace {

constexpr char windowVariable[] = "KELBRO_READ_WINDOW";

constexpr char windowTaken[] = "a number of bytes up to 4294967296, 0 for none";

struct WindowChoice {
  long long size;  // -1 when the variable asks for nothing
  IgnoredSetting ignored;
};

WindowChoice chooseWindow() {
  WindowChoice choice{-1, IgnoredSetting{nullptr, nullptr, nullptr}};
  const char* value = environmentValue(windowVariable);
  // An empty value is no setting.
  if (value == nullptr || value[0] == '\0')
    return choice;
  char* end = nullptr;
  unsigned long long size = std::strtoull(value, &end, 10);
  if (value[0] < '0' || value[0] > '9' || *end != '\0' || size > (1ull << 32))
    choice.ignored = IgnoredSetting{windowVariable, value, windowTaken};
  else
    choice.size = static_cast<long long>(size);
  return choice;
}

const WindowChoice& windowChoice() {
  static const WindowChoice choice = chooseWindow();
  return choice;
}

// The files found cut, for the checks after their reading: a run reads a
// few logs at most, and once the list is full the oldest make room.
constexpr int cutFilesKept = 16;
FileIdentity cutFiles[cutFilesKept];
int cutFilesNoted = 0;
std::mutex cutFilesLock;

}  // namespace

void noteCutWhileMapped(const FileIdentity& identity) {
  std::lock_guard<std::mutex> hold(cutFilesLock);
  cutFiles[cutFilesNoted % cutFilesKept] = identity;
  ++cutFilesNoted;
}

bool forgetCutWhileMapped(const FileIdentity& identity) {
  std::lock_guard<std::mutex> hold(cutFilesLock);
  int kept = cutFilesNoted < cutFilesKept ? cutFilesNoted : cutFilesKept;
  bool noted = false;
  for (int i = 0; i < kept; ++i) {
    if (sameFile(cutFiles[i], identity)) {
      cutFiles[i] = FileIdentity{~0ull, ~0ull};
      noted = true;
    }
  }
  return noted;
}

IgnoredSetting ignoredReadWindowSetting() { return windowChoice().ignored; }

std::size_t readWindowSize(std::size_t chosen) {
  long long setting = windowChoice().size;
  std::size_t unit = fsMapUnit();
  if (unit == 0)
    return 0;
  std::size_t size = setting < 0 ? chosen : static_cast<std::size_t>(setting);
  return (size + unit - 1) / unit * unit;
}
