#include "platform/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace scrivlox {
namespace {

int sign(int v) { return (v > 0) - (v < 0); }

TEST(XrefCompare, OrdersTextsAsTheReportsNeed) {
  struct Case {
    std::string a, b;
    int expected;
    const char* why;
  } cases[] = {
      {"AB", "ABC", -1, "a beginning sorts first"},
      {"ABC", "ABC   ", 0, "trailing blanks do not count"},
      {"abc", "ABD", -1, "letters compare without regard to case first"},
      {"ABC", "abc", -1, "case variants in byte order, upper case first"},
      {"Z9", "zA", -1, "a digit sorts before every letter"},
      {"_X", "A", -1, "punctuation sorts before A"},
      {"\xbf", "A", -1, "codes up to 191 sort before the letters"},
      {"\xc8", "A", -1, "codes 192..255 also sort before the letters"},
      {"\x82", "\xc8", -1, "other bytes keep the order of their codes"},
      {"[", "a", -1, "the bytes between Z and a are not letters"},
      {"", " ", 0, "a single blank is the empty text"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(xref_compare(c.a, c.b)), c.expected) << c.why;
    EXPECT_EQ(sign(xref_compare(c.b, c.a)), -c.expected) << c.why << " (reversed)";
  }
}

TEST(XrefCompare, KeepsCaseVariantsContiguous) {
  std::vector<std::string> names = {"zz", "ZZ", "Zz", "ZZA", "zy", "ZZ", "zz"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return xref_compare(a, b) < 0; });
  std::vector<std::string> want = {"zy", "ZZ", "ZZ", "Zz", "zz", "zz", "ZZA"};
  EXPECT_EQ(names, want);
}

}  // namespace
}  // namespace scrivlox
