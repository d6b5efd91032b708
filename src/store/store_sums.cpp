/*
 * Folds the bytes of an open file into a 64-bit total, one fsReadAt buffer at a time. sumOfHead
 * and sumBefore only choose a range for sumOfStretch, which reads at most storeSumBytes;
 * sumOfWhole reads on until the file ends. `sum` is set only when the function returns true.
 */
#include "store/store_sums.h"

#include <cstring>
#include <vector>

#include "platform/file_system.h"

namespace {

// 64-bit FNV-1a taken eight bytes at a time, so that an archive of a
// gigabyte is summed in a fraction of its scan: plenty to tell one log
// from another.
constexpr std::uint64_t sumStart = 14695981039346656037ull;
constexpr std::uint64_t sumPrime = 1099511628211ull;

std::uint64_t addBytes(std::uint64_t sum, const unsigned char* bytes, long size) {
  long i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    // The address need not be aligned for a 64-bit read, so the word is copied out.
    std::memcpy(&word, bytes + i, 8);
    sum = (sum ^ word) * sumPrime;
  }
  for (; i < size; ++i)
    sum = (sum ^ bytes[i]) * sumPrime;
  return sum;
}

}  // namespace

bool sumOfStretch(int fd, unsigned long long offset, unsigned long long end, std::int64_t& sum) {
  std::vector<unsigned char> buffer(storeSumBytes);
  // An `end` at or below `offset` gives 0 instead of wrapping round; the sum is then sumStart.
  unsigned long long want = end > offset ? end - offset : 0;
  if (want > storeSumBytes)
    want = storeSumBytes;
  std::uint64_t total = sumStart;
  unsigned long long done = 0;
  while (done < want) {
    long got = fsReadAt(fd, buffer.data(), want - done, offset + done);
    // A file that ends before `want` bytes is a failure here, but the normal end in sumOfWhole.
    if (got <= 0)
      return false;
    total = addBytes(total, buffer.data(), got);
    done += static_cast<unsigned long long>(got);
  }
  sum = static_cast<std::int64_t>(total);
  return true;
}

bool sumOfHead(int fd, unsigned long long size, std::int64_t& sum) {
  return sumOfStretch(fd, 0, size, sum);
}

bool sumBefore(int fd, unsigned long long resumeAt, std::int64_t& sum) {
  // With 65536 bytes to a stretch, resumeAt 100000 starts at 34464 and resumeAt 1000 at 0.
  unsigned long long from = resumeAt > storeSumBytes ? resumeAt - storeSumBytes : 0;
  return sumOfStretch(fd, from, resumeAt, sum);
}

bool sumOfWhole(int fd, std::int64_t& sum) {
  std::vector<unsigned char> buffer(1u << 20);
  std::uint64_t total = sumStart;
  for (unsigned long long offset = 0;;) {
    long got = fsReadAt(fd, buffer.data(), buffer.size(), offset);
    if (got < 0)
      return false;
    if (got == 0)
      break;
    total = addBytes(total, buffer.data(), got);
    offset += static_cast<unsigned long long>(got);
  }
  sum = static_cast<std::int64_t>(total);
  return true;
}
