/*
 * Inserts the commas from the right, so that positions still to come stay valid: 1234567 becomes
 * 1234,567, then 1,234,567. A minus sign is no digit.
 */
#include "report/number_text.h"

namespace {

constexpr std::size_t groupFrom = 5;  // digits
constexpr std::size_t groupSize = 3;

}  // namespace

std::string groupedNumber(std::int64_t value) {
  std::string text = std::to_string(value);
  std::size_t first = text[0] == '-' ? 1 : 0;
  if (text.size() - first < groupFrom)
    return text;
  for (std::size_t at = text.size(); at > first + groupSize;) {
    at -= groupSize;
    text.insert(at, 1, ',');
  }
  return text;
}
