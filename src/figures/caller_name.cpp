#include "figures/caller_name.h"

#include "log/log_format.h"

std::string_view callerName(const char* text, std::size_t length) {
  std::size_t begin = eventColumn + loginText.length;
  std::size_t end = length;
  if (end > begin && (text[end - 1] == '\n' || text[end - 1] == '\r'))
    --end;
  while (begin < end && text[begin] == ' ')
    ++begin;
  while (end > begin && text[end - 1] == ' ')
    --end;
  return begin < end ? std::string_view(text + begin, end - begin) : std::string_view();
}

namespace {

// The code page 437 letters whose other case code page 437 has too, upper
// case first.  The others (such as 'â', 'ß' or 'π') stand alone.
struct CasePair {
  unsigned char upper;
  unsigned char lower;
};

constexpr CasePair codePageCases[] = {
    {0x80, 0x87},  // Ç ç
    {0x9A, 0x81},  // Ü ü
    {0x90, 0x82},  // É é
    {0x8E, 0x84},  // Ä ä
    {0x8F, 0x86},  // Å å
    {0x92, 0x91},  // Æ æ
    {0x99, 0x94},  // Ö ö
    {0xA5, 0xA4},  // Ñ ñ
    {0xE4, 0xE5},  // Σ σ
    {0xE8, 0xED},  // Φ φ
};

struct LowerCase {
  unsigned char of[256];
};

constexpr LowerCase makeLowerCase() {
  LowerCase table{};
  for (int b = 0; b < 256; ++b)
    table.of[b] = static_cast<unsigned char>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
  for (const CasePair& pair : codePageCases)
    table.of[pair.upper] = pair.lower;
  return table;
}

constexpr LowerCase lowerCase = makeLowerCase();

}  // namespace

std::string callerNameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    c = static_cast<char>(lowerCase.of[static_cast<unsigned char>(c)]);
  return key;
}
