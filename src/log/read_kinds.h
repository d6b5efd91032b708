// What a read of the log can be to the block rules, told by its text at the
// event column: the one row of the rules (or the CONNECT line, the line of
// dashes) that it may match.  No two of those texts share their first six
// characters, so those six bytes, taken as one word, name the only row that
// can match; a table found by multiplying the word holds it, and the rest
// of the row's text is compared as two words more.  That is one lookup and
// a few word operations for each read, where testing the rows one by one
// would be a compare and a branch for each.
//
// Every read is looked at 28 bytes from its start, whatever its length:
// the buffer it stands in must have that many bytes readable.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "log/event_rows.h"
#include "log/log_format.h"
#include "log/mask_bits.h"

static_assert(std::endian::native == std::endian::little,
              "the rows' words are the log's bytes as a little-endian load gives them");

constexpr int plainRowCount = static_cast<int>(sizeof plainEventRows / sizeof plainEventRows[0]);

// The kinds of a read; plain row k of event_rows.h is kind firstPlainRead + k.
enum ReadKind : std::uint8_t {
  otherRead = 0,
  firstPlainRead = 1,
  loginRead = firstPlainRead + plainRowCount,
  iemsiRead,
  newUserRead,
  logoutRead,
  blockEndRead,
  connectRead,
  readKindCount
};

// The texts of the kinds after otherRead, in the enum's order.
constexpr LogText readKindText(int kind) {
  if (kind < loginRead)
    return plainEventRows[kind - firstPlainRead].text;
  switch (kind) {
    case loginRead:
      return loginText;
    case iemsiRead:
      return iemsiText;
    case newUserRead:
      return newUserText;
    case logoutRead:
      return logoutText;
    case blockEndRead:
      return blockEndText;
    default:
      return connectText;
  }
}

// A read is looked at from the event column for this many bytes.
constexpr std::size_t keyBytes = 6;
constexpr std::size_t restBytes = 16;
constexpr std::size_t readKindReach = eventColumn + keyBytes + restBytes;

struct ReadRow {
  std::uint64_t key;      // the text's first six bytes; all ones where no row is
  std::uint64_t rest[2];  // its next sixteen, and which of them it has
  std::uint64_t restMask[2];
  std::uint8_t need;  // the read's length it needs: the event column and the text
  ReadKind kind;
};

constexpr unsigned readRowBits = 6;

struct ReadRows {
  std::uint64_t multiplier;
  ReadRow rows[1u << readRowBits];
};

namespace readKindsDetail {

constexpr std::uint64_t keyMask = (std::uint64_t{1} << (8 * keyBytes)) - 1;

// Bytes [from, from + 8) of the text as a little-endian word, and which of
// them the text has.
constexpr std::uint64_t textWord(LogText text, std::size_t from) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < 8 && from + i < text.length; ++i)
    word |= std::uint64_t{static_cast<unsigned char>(text.text[from + i])} << (8 * i);
  return word;
}

constexpr std::uint64_t textMask(LogText text, std::size_t from) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < 8 && from + i < text.length; ++i)
    mask |= std::uint64_t{0xff} << (8 * i);
  return mask;
}

constexpr unsigned slotOf(std::uint64_t key, std::uint64_t multiplier) {
  return static_cast<unsigned>((key * multiplier) >> (64 - readRowBits));
}

constexpr bool spreads(std::uint64_t multiplier) {
  bool taken[1u << readRowBits] = {};
  for (int kind = firstPlainRead; kind < readKindCount; ++kind) {
    unsigned slot = slotOf(textWord(readKindText(kind), 0) & keyMask, multiplier);
    if (taken[slot])
      return false;
    taken[slot] = true;
  }
  return true;
}

// The first of a run of odd multipliers that gives every row a slot of its
// own.
constexpr std::uint64_t findMultiplier() {
  std::uint64_t multiplier = 0x9e3779b97f4a7c15ull;
  while (!spreads(multiplier))
    multiplier += 0x632be59bd9b4e019ull;
  return multiplier;
}

constexpr ReadRows makeReadRows() {
  ReadRows table{};
  table.multiplier = findMultiplier();
  for (ReadRow& row : table.rows)
    row = ReadRow{~std::uint64_t{0}, {0, 0}, {0, 0}, 0, otherRead};
  for (int kind = firstPlainRead; kind < readKindCount; ++kind) {
    LogText text = readKindText(kind);
    std::uint64_t key = textWord(text, 0) & keyMask;
    ReadRow& row = table.rows[slotOf(key, table.multiplier)];
    row.key = key;
    for (std::size_t w = 0; w < 2; ++w) {
      row.rest[w] = textWord(text, keyBytes + 8 * w);
      row.restMask[w] = textMask(text, keyBytes + 8 * w);
    }
    row.need = static_cast<std::uint8_t>(eventColumn + text.length);
    row.kind = static_cast<ReadKind>(kind);
  }
  return table;
}

// Each text is at least the key long, so that a key found beyond a short
// read's end is never taken, and at most the key and the rest.
constexpr bool textsFit() {
  for (int kind = firstPlainRead; kind < readKindCount; ++kind) {
    LogText text = readKindText(kind);
    if (text.length < keyBytes || text.length > keyBytes + restBytes)
      return false;
  }
  return true;
}
static_assert(textsFit());

}  // namespace readKindsDetail

inline constexpr ReadRows readRows = readKindsDetail::makeReadRows();

// The kind of the read of `length` characters at `text`: the row whose
// text stands at its event column, or otherRead.
[[gnu::always_inline]] inline ReadKind readKind(const char* text, std::size_t length) {
  using namespace readKindsDetail;
  const char* at = text + eventColumn;
  std::uint64_t key = wordAt(at) & keyMask;
  const ReadRow& row = readRows.rows[slotOf(key, readRows.multiplier)];
  std::uint64_t differs = (key ^ row.key) |
                          ((wordAt(at + keyBytes) ^ row.rest[0]) & row.restMask[0]) |
                          ((wordAt(at + keyBytes + 8) ^ row.rest[1]) & row.restMask[1]);
  // Without a branch: which rows a line of a block holds is anyone's guess.
  unsigned matches =
      static_cast<unsigned>(differs == 0) & static_cast<unsigned>(length >= row.need);
  return static_cast<ReadKind>(row.kind * matches);
}
