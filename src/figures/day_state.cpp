/*
 * Turns the figures of days into a compact run of bytes and back. encodeDayStates sends the names
 * and days through a Writer, and decodeDayStates takes them in the same order through a Reader.
 * The fields carry no labels, so writeDay on one side and readDay, with readLists and readCallers,
 * on the other must go through them in the same order. Decoding checks the magic and the checksum
 * first, then the range of each number, then through dayStateFits that the caller numbers point
 * into the list of names; it stops at the first failure.
 */
#include "figures/day_state.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "core/calendar.h"

// The bytes: a magic word with the version, then the callers' names, then
// each day, every number as a variable-length integer (signed ones
// zig-zagged), and last a 64-bit checksum of everything before it.  Every
// count is checked against the bytes left before anything is made of that
// size, so a damaged count cannot ask for much memory.

namespace {

// Decoding refuses bytes that begin otherwise. A change to the order or number of fields in
// writeDay needs a different magic, or stored bytes would be read under the wrong layout.
constexpr std::string_view magic = "KDS\x01";
constexpr std::size_t checksumBytes = 8;

enum DayFlags : std::uint8_t { flagHasBlock = 1, flagHaveLogin = 2, knownFlags = 3 };

std::uint64_t checksumOf(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  // The byte is taken as unsigned because a negative char would be widened with one bits and alter
  // the upper part of the hash as well.
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// The bytes go straight into room made ahead, checked once a number: a
// string grown byte by byte stores its size and its end again for each.
class Writer {
 public:
  explicit Writer(std::size_t room) { grow(room); }
  // Seven bits a byte, the lowest first, with the top bit set while more follow: 300 becomes 0xAC
  // 0x02, and 0 still takes one byte.
  void number(std::uint64_t n) {
    if (static_cast<std::size_t>(end_ - at_) < mostNumberBytes)
      grow(mostNumberBytes);
    while (n >= 0x80) {
      *at_++ = static_cast<char>(n | 0x80);
      n >>= 7;
    }
    *at_++ = static_cast<char>(n);
  }
  void signedNumber(std::int64_t n) {
    // Folds the sign into the lowest bit so that small negative numbers stay short: -3 becomes 5
    // and 3 becomes 6. Without it, a negative number would take all ten bytes.
    number((static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63));
  }
  void bytes(std::string_view s) {
    if (static_cast<std::size_t>(end_ - at_) < s.size())
      grow(s.size());
    std::memcpy(at_, s.data(), s.size());
    at_ += s.size();
  }
  void text(const std::string& s) {
    number(s.size());
    bytes(s);
  }
  void clock(ClockTime t) {
    signedNumber(t.hour);
    signedNumber(t.minute);
    signedNumber(t.second);
  }
  // The view points into the buffer, so it holds only until the next write, which may move the
  // bytes.
  std::string_view written() const {
    return std::string_view(out_.data(), static_cast<std::size_t>(at_ - out_.data()));
  }
  // Cuts off the unused room and gives the buffer away. It has to be the last call, since the
  // write pointers are not set up again.
  std::string finish() {
    out_.resize(static_cast<std::size_t>(at_ - out_.data()));
    return std::move(out_);
  }

 private:
  static constexpr std::size_t mostNumberBytes = 10;  // 64 bits, 7 a byte

  // Room for `more` bytes after those written, at least twice what there is.
  void grow(std::size_t more) {
    // The position is kept as an offset because resize may move the buffer, after which both
    // pointers must be made anew.
    std::size_t used = out_.empty() ? 0 : static_cast<std::size_t>(at_ - out_.data());
    out_.resize(std::max(2 * out_.size(), used + more));
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }

  std::string out_;
  char* at_ = nullptr;
  char* end_ = nullptr;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : in(bytes) {}
  bool number(std::uint64_t& n) {
    n = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at == in.size())
        return false;
      auto c = static_cast<unsigned char>(in[at++]);
      // Nine bytes carry 63 bits, so the tenth may add only the top one. Anything above 1 would
      // overflow or announce an eleventh byte.
      if (shift == 63 && c > 1)
        return false;
      n |= static_cast<std::uint64_t>(c & 0x7f) << shift;
      if (c < 0x80)
        return true;
    }
    return false;
  }
  template <class T>
  bool within(T& value) {
    std::uint64_t n = 0;
    if (!number(n) || n > std::numeric_limits<T>::max())
      return false;
    value = static_cast<T>(n);
    return true;
  }
  template <class T>
  bool signedWithin(T& value) {
    std::uint64_t n = 0;
    if (!number(n))
      return false;
    // Undoes the folding of signedNumber: for 5, the half is 2 and the low bit gives a mask of all
    // ones, which together make -3. An even number gets a mask of 0 and is just halved.
    auto v = static_cast<std::int64_t>((n >> 1) ^ (~(n & 1) + 1));
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
      return false;
    value = static_cast<T>(v);
    return true;
  }
  // A count of items that each take at least one byte.
  bool count(std::size_t& n) { return within(n) && n <= in.size() - at; }
  bool text(std::string& s) {
    std::size_t n = 0;
    if (!count(n))
      return false;
    s.assign(in.substr(at, n));
    at += n;
    return true;
  }
  bool clock(ClockTime& t) {
    return signedWithin(t.hour) && signedWithin(t.minute) && signedWithin(t.second);
  }
  bool done() const { return at == in.size(); }

 private:
  std::string_view in;
  std::size_t at = 0;
};

void writeDay(Writer& w, const DayState& state) {
  const DayFigures& f = state.figures;
  w.number((state.hasBlock ? flagHasBlock : 0) | (state.haveLogin ? flagHaveLogin : 0));
  w.number(static_cast<std::uint64_t>(f.day));
  // The login is written only when there is one, so the -1 of a missing caller never reaches the
  // unsigned number, and decoding leaves the default in place.
  if (state.haveLogin) {
    w.clock(state.loginTime);
    w.number(static_cast<std::uint64_t>(state.loginCaller));
  }
  // No length is written for the values, the hours or callerFields. Their sizes and order are thus
  // part of the format: swapping two entries of callerFields would swap those figures in bytes
  // already stored.
  for (std::int16_t value : f.values)
    w.signedNumber(value);
  for (std::int32_t value : f.leftOutValues)
    w.signedNumber(value);
  w.number(f.leftOutCallers.size());
  for (std::uint32_t caller : f.leftOutCallers)
    w.number(caller);
  w.number(f.newUserNames.size());
  for (const std::string& name : f.newUserNames)
    w.text(name);
  w.signedNumber(f.calls);
  w.signedNumber(f.callsWithoutSpeed);
  w.number(f.callsBySpeed.size());
  for (const SpeedCalls& entry : f.callsBySpeed) {
    w.number(entry.speed);
    w.signedNumber(entry.calls);
  }
  for (int hour = 0; hour < hoursPerDay; ++hour) {
    w.signedNumber(f.callsByHour[hour]);
    w.signedNumber(f.minutesByHour[hour]);
  }
  w.number(f.callers.size());
  for (const CallerDay& entry : f.callers) {
    w.number(entry.caller);
    for (const CallerField& field : callerFields)
      w.signedNumber(entry.figures.*field.member);
  }
  w.signedNumber(f.longestSession.minutes);
  w.number(f.longestSession.caller);
  w.clock(f.longestSession.login);
}

bool readLists(Reader& r, DayFigures& f) {
  std::size_t n = 0;
  if (!r.count(n))
    return false;
  // Resizing is bounded by count: each entry takes at least one byte, so `n` cannot exceed the
  // bytes left.
  f.leftOutCallers.resize(n);
  for (std::uint32_t& caller : f.leftOutCallers) {
    if (!r.within(caller))
      return false;
  }
  if (!r.count(n))
    return false;
  f.newUserNames.resize(n);
  for (std::string& name : f.newUserNames) {
    if (!r.text(name))
      return false;
  }
  if (!r.signedWithin(f.calls) || !r.signedWithin(f.callsWithoutSpeed) || !r.count(n))
    return false;
  f.callsBySpeed.resize(n);
  for (SpeedCalls& entry : f.callsBySpeed) {
    if (!r.within(entry.speed) || !r.signedWithin(entry.calls))
      return false;
  }
  return true;
}

bool readCallers(Reader& r, DayFigures& f) {
  std::size_t n = 0;
  if (!r.count(n))
    return false;
  f.callers.resize(n);
  for (CallerDay& entry : f.callers) {
    if (!r.within(entry.caller))
      return false;
    for (const CallerField& field : callerFields) {
      if (!r.signedWithin(entry.figures.*field.member))
        return false;
    }
  }
  return r.signedWithin(f.longestSession.minutes) && r.within(f.longestSession.caller) &&
         r.clock(f.longestSession.login);
}

bool readDay(Reader& r, DayState& state) {
  std::uint8_t flags = 0;
  DayFigures& f = state.figures;
  // Unknown flag bits are refused, since a bit this code does not know could mean fields it would
  // not read. The day needs no test below 0 because `within` yields no negative number.
  if (!r.within(flags) || (flags & ~knownFlags) != 0 || !r.within(f.day) ||
      f.day >= calendarDayCount)
    return false;
  state.hasBlock = (flags & flagHasBlock) != 0;
  state.haveLogin = (flags & flagHaveLogin) != 0;
  if (state.haveLogin && (!r.clock(state.loginTime) || !r.within(state.loginCaller)))
    return false;
  for (std::int16_t& value : f.values) {
    if (!r.signedWithin(value))
      return false;
  }
  for (std::int32_t& value : f.leftOutValues) {
    if (!r.signedWithin(value))
      return false;
  }
  if (!readLists(r, f))
    return false;
  for (int hour = 0; hour < hoursPerDay; ++hour) {
    if (!r.signedWithin(f.callsByHour[hour]) || !r.signedWithin(f.minutesByHour[hour]))
      return false;
  }
  return readCallers(r, f);
}

bool fits(std::uint32_t caller, std::size_t callerCount) { return caller < callerCount; }

// About the bytes the states take, so that they are written into room made
// once rather than grown as they come: most numbers take a byte or two.
std::size_t roomFor(const DayStates& states) {
  std::size_t room = magic.size() + checksumBytes + 2 * sizeof(std::uint64_t);
  for (const std::string& name : states.callers)
    room += name.size() + 2;
  for (const DayState& state : states.days) {
    const DayFigures& f = state.figures;
    // Only an estimate: a caller, for example, is given 2 * 7 + 4 = 18 bytes. Too low a guess
    // costs a call of grow, not a wrong result.
    room += 2 * (2 * dayValueCount + 2 * hoursPerDay) + 32 + 4 * f.leftOutCallers.size() +
            8 * f.callsBySpeed.size() + (2 * std::size(callerFields) + 4) * f.callers.size();
    for (const std::string& name : f.newUserNames)
      room += name.size() + 2;
  }
  return room;
}

}  // namespace

bool dayStateFits(const DayState& state, std::size_t callerCount) {
  const DayFigures& f = state.figures;
  if (f.day < 0 || f.day >= calendarDayCount)
    return false;
  // The sign is tested before the cast, which would turn a negative number into a large unsigned
  // one.
  if (state.haveLogin &&
      (state.loginCaller < 0 || !fits(static_cast<std::uint32_t>(state.loginCaller), callerCount)))
    return false;
  for (std::uint32_t caller : f.leftOutCallers) {
    if (!fits(caller, callerCount))
      return false;
  }
  for (const CallerDay& entry : f.callers) {
    if (!fits(entry.caller, callerCount))
      return false;
  }
  // Without a session of positive length the caller number there means nothing, so it is not held
  // against the list. This lets a day without sessions pass even when the list is empty.
  return f.longestSession.minutes <= 0 || fits(f.longestSession.caller, callerCount);
}

std::string encodeDayStates(const DayStates& states) {
  Writer w(roomFor(states));
  w.bytes(magic);
  w.number(states.callers.size());
  for (const std::string& name : states.callers)
    w.text(name);
  w.number(states.days.size());
  for (const DayState& state : states.days)
    writeDay(w, state);
  // The sum is taken before the tail is appended, so it covers the magic and the body but not
  // itself. The tail has a fixed eight bytes, lowest first, so that decoding can find it from the
  // end on a machine of either byte order.
  std::uint64_t sum = checksumOf(w.written());
  char tail[checksumBytes];
  for (std::size_t i = 0; i < checksumBytes; ++i)
    tail[i] = static_cast<char>(sum >> (8 * i));
  w.bytes(std::string_view(tail, checksumBytes));
  return w.finish();
}

bool decodeDayStates(std::string_view bytes, DayStates& states) {
  states = DayStates{};
  // The length test comes first because the subtraction below would wrap around for shorter input.
  // The shortest bytes that decode take 14: four of magic, a zero count of names, a zero count of
  // days and the checksum.
  if (bytes.size() < magic.size() + checksumBytes || bytes.substr(0, magic.size()) != magic)
    return false;
  std::string_view body = bytes.substr(0, bytes.size() - checksumBytes);
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < checksumBytes; ++i)
    sum |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[body.size() + i]))
           << (8 * i);
  if (sum != checksumOf(body))
    return false;
  Reader r(body.substr(magic.size()));
  std::size_t n = 0;
  if (!r.count(n))
    return false;
  states.callers.resize(n);
  for (std::string& name : states.callers) {
    if (!r.text(name))
      return false;
  }
  if (!r.count(n))
    return false;
  // One by one: a day takes far more memory than its shortest bytes.
  for (std::size_t k = 0; k < n; ++k) {
    DayState& state = states.days.emplace_back();
    if (!readDay(r, state) || !dayStateFits(state, states.callers.size()))
      return false;
  }
  // Bytes left over after the last day mean that the counts and the content disagree, so they are
  // refused too.
  return r.done();
}
