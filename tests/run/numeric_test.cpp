/*
 * Feeds a table of texts to numeric_value and compares each result with the integer expected.
 */
#include "run/numeric.h"

#include <gtest/gtest.h>

namespace scrivlox {
namespace {

TEST(NumericValue, ReadsTheLeadingNumberRoundedHalfEvenAndClamped) {
  // Ties go to the even neighbour: 6.5 gives 6, 7.5 gives 8. An exponent without digits is
  // dropped, so 1e gives 1.
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"12abc", 12},    {"7.5", 8},         {"6.5", 6},   {"2.5", 2},
      {"3.5", 4},       {"-3", -3},         {"1e2", 100}, {"", 0},
      {"abc", 0},       {"99999", 32767},   {"  42", 42}, {"-70000.4", -32768},
      {"1e400", 32767}, {"32767.5", 32767}, {".5", 0},    {"1.5e1x", 15},
      {"+4", 4},        {"1e", 1},          {"-", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(numeric_value(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace scrivlox
