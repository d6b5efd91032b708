/*
 * Draws a bar by integer arithmetic, counting its length in eighths of a column for blocks and in
 * whole columns for hashes, rounded down.
 */
#include "report/bars.h"

namespace {

// U+2588 FULL BLOCK and U+2589..U+258F, seven eighths down to one.
const char* const eighths[8] = {"",       "\u258F", "\u258E", "\u258D",
                                "\u258C", "\u258B", "\u258A", "\u2589"};
const char fullBlock[] = "\u2588";

}  // namespace

std::string bar(std::int64_t value, std::int64_t highest, int width, BarStyle style) {
  if (value <= 0 || highest <= 0 || width <= 0)
    return "";
  if (value > highest)
    value = highest;
  std::int64_t steps = style == BarStyle::blocks ? 8 : 1;
  // Multiplying first keeps the fraction: 9 of 16 in 2 columns is 9 * 2 * 8 / 16 = 9 steps.
  std::int64_t length = value * width * steps / highest;
  if (length == 0)
    length = 1;
  std::string out;
  if (style == BarStyle::hashes)
    return std::string(static_cast<std::size_t>(length), '#');
  for (std::int64_t i = 0; i < length / 8; ++i)
    out += fullBlock;
  out += eighths[length % 8];
  return out;
}
