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

bool at(const char* p, const Probe& probe) { return std::memcmp(p, probe.text, probe.length) == 0; }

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
    for (std::size_t k = 0; k < width; ++k) {
      if (hit[k] != 0 && at(line + i + k, probe))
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
