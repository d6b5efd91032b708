// Checksums that tell whether a log is still the one read before.  A
// night's run looks at 64 KiB at the log's start and 64 KiB before where
// it stopped, not at every byte: hashing all of a long log each night
// would cost what the store is there to save.  An archive, read once, is
// told by all its bytes.
#pragma once

#include <cstdint>

constexpr unsigned long long storeSumBytes = 64u << 10;

// The checksum of up to storeSumBytes of the open file `fd` from `offset`,
// as far as they reach below `end`; false when they cannot be read.
bool sumOfStretch(int fd, unsigned long long offset, unsigned long long end, std::int64_t& sum);

// The start's and the stretch before `resumeAt`.
bool sumOfHead(int fd, unsigned long long size, std::int64_t& sum);
bool sumBefore(int fd, unsigned long long resumeAt, std::int64_t& sum);

// The checksum of every byte of the regular file `fd`.
bool sumOfWhole(int fd, std::int64_t& sum);
