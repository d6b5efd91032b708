#include "platform/heap_reuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void keepFreedMemoryForReuse() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD) && defined(M_TOP_PAD)
  // Blocks up to 32 MiB (the most glibc takes) come from the heap rather
  // than from mappings of their own, which each free would unmap; the
  // heap's freed top is never trimmed, and grows by 64 MiB at a time.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  mallopt(M_TOP_PAD, 64 * 1024 * 1024);
#endif
}
