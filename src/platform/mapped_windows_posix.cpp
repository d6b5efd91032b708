#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include "platform/file_system.h"
#include "platform/mapped_windows.h"

namespace {

// Plain data, set up before the thread starts: the handler may read it
// without a call that is not safe in a signal handler.
thread_local WatchedWindow* watched = nullptr;

struct sigaction previousAction;

WatchedWindow* windowHolding(const char* address) {
  for (WatchedWindow* window = watched; window != nullptr; window = window->next) {
    if (address >= window->begin && address < window->end)
      return window;
  }
  return nullptr;
}

// A page of a watched window lies past the end of a file cut short: the
// rest of the window becomes bytes 0, so that the read that touched it goes
// on, and the window says it was cut.  Anything else is left to the action
// there was before, which the fault meets again once this returns.
void onBusError(int signal, siginfo_t* info, void* context) {
  int error = errno;
  const char* address = static_cast<const char*>(info->si_addr);
  // Only a fault of this thread's own touch names an address; a SIGBUS
  // sent by another process is passed on as it came.
  bool touched = info->si_code > 0;
  WatchedWindow* window = touched ? windowHolding(address) : nullptr;
  std::uintptr_t unit = fsMapUnit();
  if (window != nullptr) {
    char* from = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(address) / unit * unit);
    std::size_t length = static_cast<std::size_t>(window->end - from);
    if (mmap(from, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
        MAP_FAILED) {
      window->cut = 1;
      errno = error;
      return;
    }
  }
  (void)signal;
  (void)context;
  sigaction(SIGBUS, &previousAction, nullptr);
  if (!touched)
    raise(SIGBUS);
  errno = error;
}

bool installHandler() {
  struct sigaction action {};
  action.sa_sigaction = onBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  return sigaction(SIGBUS, &action, &previousAction) == 0;
}

}  // namespace

void watchWindow(WatchedWindow& window) {
  static const bool installed = installHandler();
  (void)installed;
  window.cut = 0;
  window.next = watched;
  // The handler runs on this thread: what it reads must be written before
  // the window is in the list it walks.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  watched = &window;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void unwatchWindow(WatchedWindow& window) {
  for (WatchedWindow** link = &watched; *link != nullptr; link = &(*link)->next) {
    if (*link == &window) {
      *link = window.next;
      break;
    }
  }
  std::atomic_signal_fence(std::memory_order_seq_cst);
}
