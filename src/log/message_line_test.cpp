#include "log/message_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

bool bySubstringSearch(const std::string& line) {
  return line.find(" message ") != std::string::npos && line.find(" entered") != std::string::npos;
}

// The vector steps look 16 places at a time and the rest one by one, so
// each text is put at every place of lines of many lengths, and near
// misses beside it.
TEST(MessageLine, AgreesWithAPlainSearchAtEveryPlace) {
  const char* const others[] = {" message ",  " entered", " messages", " enter", " minutes ",
                                " emulation", "message ", " entere",   ""};
  for (std::size_t length = 0; length <= 70; ++length) {
    for (const char* text : {" message ", " entered"}) {
      for (const char* other : others) {
        for (std::size_t at = 0; at + std::strlen(text) <= length; ++at) {
          std::string line(length, 'x');
          line.replace(at, std::strlen(text), text);
          std::string before = other + line;
          std::string after = line + other;
          for (const std::string& l : {line, before, after}) {
            SCOPED_TRACE("\"" + l + "\"");
            ASSERT_EQ(entersMessage(l.data(), l.size()), bySubstringSearch(l));
          }
        }
      }
    }
  }
}

// Marked places: every place, only the places where " entered" begins, or
// the others; a line of up to 64 characters.
TEST(MessageLine, MarkedPlacesAgreeWhereTheyHoldEveryEnteredText) {
  struct Case {
    const char* line;
    bool enters;
  };
  const Case cases[] = {
      {"12:00 Public message #3 entered in Local chat\n", true},
      {"12:00 x entered the message here\n", true},
      {"12:00 A message entered\n", true},
      {"12:00 Message entered\n", false},
      {"12:00 Read 5 messages, entered none\n", false},
      {"12:00 a message enteredx entered\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    std::uint64_t every = (std::uint64_t{1} << line.size()) - 1;
    std::uint64_t exact = 0;
    for (std::size_t at = line.find(" entered"); at != std::string::npos;
         at = line.find(" entered", at + 1))
      exact |= std::uint64_t{1} << at;
    EXPECT_EQ(entersMessage(line.data(), line.size(), every), c.enters);
    EXPECT_EQ(entersMessage(line.data(), line.size(), exact), c.enters);
    EXPECT_EQ(entersMessage(line.data(), line.size(), enteredAnywhere), c.enters);
    // Places that miss the text find none.
    EXPECT_FALSE(entersMessage(line.data(), line.size(), every & ~exact));
  }
}

TEST(MessageLine, BothTextsInEitherOrderAndOverlapping) {
  struct Case {
    const char* line;
    bool enters;
  };
  const Case cases[] = {
      {"12:00 Public message #3 entered\n", true},
      {"12:00 x entered the message here\n", true},
      {"12:00 A message entered\n", true},  // the two share their blank
      {"12:00 Message entered\n", false},
      {"12:00 Entered message in area 3\n", false},
      {"12:00 Read 5 messages, entered none\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(entersMessage(c.line, std::strlen(c.line)), c.enters);
  }
}

}  // namespace
