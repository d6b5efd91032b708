// The report builds its figures in several steps, each a copy of the one
// before into new memory, and frees each step's blocks as the next is made.
// Memory the system hands out anew is cleared page by page, which on a busy
// machine costs more than the report's own work; memory kept for reuse is
// not, and memory in large pages is cleared in far fewer faults.
#pragma once

// Asks the allocator to keep freed memory for the process's later blocks
// instead of giving it back to the system, and to serve large blocks from
// that memory too, and asks for the heap's first stretch in large pages.
// Where the allocator or the system has no such settings, nothing.
void keepFreedMemoryForReuse();
