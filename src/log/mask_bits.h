// The bit arithmetic of the scans' masks, bit k for byte k of 64, written
// once for every scan: the walks find line ends and marked lines by the
// lowest or highest bit of a mask, and cut masks down to the bytes before
// a place.
#pragma once

#include <cstdint>
#include <cstring>

// The bits below bit k; every bit for k = 64.
[[gnu::always_inline]] inline std::uint64_t bitsBelow(unsigned k) {
  return k >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << k) - 1;
}

// The lowest and the highest bit set, and one past the highest, of bits
// that are not all zero.
[[gnu::always_inline]] inline unsigned lowestBit(std::uint64_t bits) {
  return static_cast<unsigned>(__builtin_ctzll(bits));
}
[[gnu::always_inline]] inline unsigned highestBit(std::uint64_t bits) {
  return 63 - static_cast<unsigned>(__builtin_clzll(bits));
}
[[gnu::always_inline]] inline unsigned pastHighestBit(std::uint64_t bits) {
  return 64 - static_cast<unsigned>(__builtin_clzll(bits));
}

// The eight bytes at p as one word, in the machine's order: texts are
// compared a word at a time.
[[gnu::always_inline]] inline std::uint64_t wordAt(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
