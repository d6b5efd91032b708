#include "log/message_line.h"

#include <cstdint>
#include <cstring>

#include "log/byte_vectors.h"
#include "log/event_rows.h"

// The test runs on every line of a block, and most hold neither text.  So
// a line is looked over 16 places at a time (the scans' 16-byte vectors,
// byte_vectors.h) for the blank, the two letters and the last byte where a
// text would have them, and only those places are compared.

namespace {

using Probe = LogText;
constexpr Probe entered = enteredText;
constexpr Probe message = messageText;
static_assert(entered.length >= 3 && message.length >= 3, "each probe takes three bytes");

constexpr std::size_t width = sizeof(Bytes16);

// The places among the 16 from p where the probe may begin.
[[gnu::always_inline]] inline Bytes16 maybeAt(const char* p, const Probe& probe) {
  std::size_t last = probe.length - 1;
  return equal(loadBytes<Bytes16>(p), splatByte<Bytes16>(probe.text[0])) &
         equal(loadBytes<Bytes16>(p + 1), splatByte<Bytes16>(probe.text[1])) &
         equal(loadBytes<Bytes16>(p + 2), splatByte<Bytes16>(probe.text[2])) &
         equal(loadBytes<Bytes16>(p + last), splatByte<Bytes16>(probe.text[last]));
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
    for (std::uint64_t bits = byteBits(maybeAt(line + i, probe)); bits != 0; bits &= bits - 1) {
      if (at(line + i + static_cast<std::size_t>(__builtin_ctzll(bits)), probe))
        return true;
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
