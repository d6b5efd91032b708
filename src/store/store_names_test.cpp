// Names numbered in one list: each keeps the number it was first given,
// through the table's growth and among names that share their start.
#include "store/store_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(StoreNames, EachNameKeepsItsFirstNumber) {
  struct Case {
    const char* name;
    std::vector<std::string> before;  // in the list already
    int added;                        // new names, each looked up twice
  };
  const Case cases[] = {
      {"an empty list", {}, 3},
      {"names there before", {"Anna Novak", "", "Bob Garcia"}, 5},
      {"growth many times over", {"Zed"}, 5000},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::string> names = test.before;
    NameNumbers numbers(names);
    for (std::size_t i = 0; i < test.before.size(); ++i)
      EXPECT_EQ(numbers.number(test.before[i]), i);
    std::vector<std::string> added;
    for (int i = 0; i < test.added; ++i)
      added.push_back("Caller " + std::to_string(i));
    for (std::size_t i = 0; i < added.size(); ++i)
      EXPECT_EQ(numbers.number(added[i]), test.before.size() + i);
    // Every name again, after all the growth: the same numbers, no new one.
    for (std::size_t i = 0; i < added.size(); ++i)
      EXPECT_EQ(numbers.number(added[i]), test.before.size() + i);
    for (std::size_t i = 0; i < test.before.size(); ++i)
      EXPECT_EQ(numbers.number(test.before[i]), i);
    ASSERT_EQ(names.size(), test.before.size() + added.size());
    for (std::size_t i = 0; i < added.size(); ++i)
      EXPECT_EQ(names[test.before.size() + i], added[i]);
  }
}

}  // namespace
