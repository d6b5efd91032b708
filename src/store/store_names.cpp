/*
 * Finds a name's number by linear probing from its hash; slots lead into the caller's list and the
 * hashes beside it, so both must grow together, through number() alone.
 */
#include "store/store_names.h"

#include <functional>

namespace {

std::size_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

NameNumbers::NameNumbers(std::vector<std::string>& names) : names_(names) {
  // Of a name listed twice, the lower number is placed first and so is the one found.
  for (const std::string& name : names_)
    hashes_.push_back(hashOf(name));
  // Even an empty list needs its slots, since number() masks by their count less one.
  grow();
}

std::uint32_t NameNumbers::number(std::string_view name) {
  std::size_t hash = hashOf(name);
  std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    std::uint32_t slot = slots_[at];
    if (slot == 0)
      break;
    if (hashes_[slot - 1] == hash && names_[slot - 1] == name)
      return slot - 1;
  }
  auto number = static_cast<std::uint32_t>(names_.size());
  names_.emplace_back(name);
  hashes_.push_back(hash);
  // At most half the slots taken, so that a search ends soon.
  if (2 * names_.size() > slots_.size())
    grow();
  else
    place(number);
  return number;
}

void NameNumbers::place(std::uint32_t number) {
  std::size_t mask = slots_.size() - 1;
  std::size_t at = hashes_[number] & mask;
  while (slots_[at] != 0)
    at = (at + 1) & mask;
  slots_[at] = number + 1;
}

void NameNumbers::grow() {
  std::size_t size = 64;
  // The 33rd name overfills 64 slots; 128 is still under 4 * 33 = 132, so 256 are made.
  while (size < 4 * names_.size())
    size *= 2;
  slots_.assign(size, 0);
  for (std::size_t number = 0; number < names_.size(); ++number)
    place(static_cast<std::uint32_t>(number));
}
