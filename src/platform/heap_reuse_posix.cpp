#include "platform/heap_reuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#if __has_include(<sys/mman.h>) && __has_include(<unistd.h>)
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace {

constexpr int topPad = 64 * 1024 * 1024;

// Asks for the heap's first stretch in pages of 2 MiB, where the system
// gives them for the asking: the report fills a few MiB anew, which in
// pages of 4 KiB cost a night's run from a store a thousand faults, a
// tenth of its time.
void askForLargePages() {
#if defined(MADV_HUGEPAGE) && defined(M_TOP_PAD)
  // A block the heap has no room for yet makes it grow by the pad.  The
  // heap writes its top's size just after the block, before the advice,
  // and that page's stretch stays in small pages: far above the few MiB a
  // run fills first.
  constexpr std::size_t block = 16 * 1024 * 1024;
  constexpr std::uintptr_t largePage = 2 * 1024 * 1024;
  void* first = std::malloc(block);
  auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
  std::uintptr_t from =
      (reinterpret_cast<std::uintptr_t>(first) + largePage - 1) & ~(largePage - 1);
  // Only where the block came from the heap's new top (an allocator of
  // mappings, such as a sanitizer's, leaves it elsewhere).
  if (first == nullptr || top <= from || top - from > block + topPad) {
    std::free(first);
    return;
  }
  (void)madvise(reinterpret_cast<void*>(from), top - from, MADV_HUGEPAGE);
  // The heap below the first large page is held for good, never touched,
  // so that the blocks to come start in large pages.
  std::size_t below = from - reinterpret_cast<std::uintptr_t>(first);
  std::free(first);
  static void* held = below > largePage / 64 ? std::malloc(below - 64) : nullptr;
  (void)held;
#endif
}

}  // namespace

void keepFreedMemoryForReuse() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD) && defined(M_TOP_PAD)
  // Blocks up to 32 MiB (the most glibc takes) come from the heap rather
  // than from mappings of their own, which each free would unmap; the
  // heap's freed top is never trimmed, and grows by 64 MiB at a time.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  mallopt(M_TOP_PAD, topPad);
#endif
  askForLargePages();
}
