// Callers' names numbered in one list, each the first time it is met: a
// night's read of its days looks every name of every day up, some tens of
// thousands of times, so the numbers are kept in one flat table rather
// than a node for each name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class NameNumbers {
 public:
  // Numbers in `names`, which may hold names already: those keep theirs.
  explicit NameNumbers(std::vector<std::string>& names);

  // The name's number, a new one at the end of the list when it is not
  // there yet.
  std::uint32_t number(std::string_view name);

 private:
  void place(std::uint32_t number);
  void grow();

  std::vector<std::string>& names_;
  std::vector<std::size_t> hashes_;   // of each name, by its number
  std::vector<std::uint32_t> slots_;  // a number + 1, or 0 for none; a power of two of them
};
