#include "log/message_line.h"

#include <cstdint>
#include <cstring>

#include "log/event_rows.h"

// The test runs on every line of a block, and most hold neither text.  So
// a line is looked over 16 places at a time (the compiler's vector types:
// SSE2 on x86-64, NEON on ARM) for the blank, the two letters and the last
// byte where a text would have them, and only those places are compared.

namespace {

using Probe = LogText;
constexpr Probe entered = enteredText;
constexpr Probe message = messageText;
static_assert(entered.length >= 3 && message.length >= 3, "each probe takes three bytes");

using Bytes16 = signed char __attribute__((vector_size(16)));
constexpr std::size_t width = sizeof(Bytes16);

[[gnu::always_inline]] inline Bytes16 load(const char* p) {
  Bytes16 v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

[[gnu::always_inline]] inline Bytes16 splat(char c) {
  return Bytes16{} + static_cast<signed char>(c);
}

[[gnu::always_inline]] inline bool any(Bytes16 v) {
  std::uint64_t words[2];
  __builtin_memcpy(words, &v, sizeof v);
  return (words[0] | words[1]) != 0;
}

// The probe at p, its first eight bytes compared as one word and the rest
// one by one: the library's compare would be a call for a dozen bytes.
bool at(const char* p, const Probe& probe) {
  static_assert(entered.length >= 8 && message.length >= 8);
  std::uint64_t word;
  std::uint64_t wanted;
  std::memcpy(&word, p, 8);
  std::memcpy(&wanted, probe.text, 8);
  if (word != wanted)
    return false;
  for (std::size_t i = 8; i < probe.length; ++i) {
    if (p[i] != probe.text[i])
      return false;
  }
  return true;
}

// Whether `probe` stands at one of the places 0 .. length - probe.length.
bool holds(const char* line, std::size_t length, const Probe& probe) {
  if (length < probe.length)
    return false;
  std::size_t last = probe.length - 1;
  std::size_t places = length - last;
  std::size_t i = 0;
  // Each step reads line[i .. i + 16 + last), all inside the line.
  for (; i + width + last <= length; i += width) {
    Bytes16 hit = (load(line + i) == splat(probe.text[0])) &
                  (load(line + i + 1) == splat(probe.text[1])) &
                  (load(line + i + 2) == splat(probe.text[2])) &
                  (load(line + i + last) == splat(probe.text[last]));
    if (!any(hit))
      continue;
    std::uint64_t words[2];
    __builtin_memcpy(words, &hit, sizeof hit);
    // Each byte of a hit is all ones: one bit of each tells its place.
    for (int half = 0; half < 2; ++half) {
      for (std::uint64_t bits = words[half] & 0x0101010101010101ull; bits != 0; bits &= bits - 1) {
        std::size_t k = static_cast<std::size_t>(half * 8 + __builtin_ctzll(bits) / 8);
        if (at(line + i + k, probe))
          return true;
      }
    }
  }
  for (; i < places; ++i) {
    if (at(line + i, probe))
      return true;
  }
  return false;
}

}  // namespace

bool entersMessage(const char* line, std::size_t length) {
  return holds(line, length, entered) && holds(line, length, message);
}

bool entersMessage(const char* line, std::size_t length, std::uint64_t enteredPlaces) {
  if (enteredPlaces == enteredAnywhere)
    return entersMessage(line, length);
  // The places ascend: once one leaves no room, neither do the rest.
  for (std::uint64_t places = enteredPlaces; places != 0; places &= places - 1) {
    std::size_t k = static_cast<std::size_t>(__builtin_ctzll(places));
    if (k + entered.length > length)
      return false;
    if (at(line + k, entered))
      return holds(line, length, message);
  }
  return false;
}
