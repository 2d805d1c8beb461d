/*
 * Checks the order that xref_compare gives to names, first by chosen pairs, then against a plain
 * second implementation on random texts, and last through std::sort. Results are compared by sign,
 * since just the direction counts. The pairs and the random texts are compared both ways round, so
 * an order that is not symmetric fails.
 */
#include "platform/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace scrivlox {
namespace {

// Reduces a result to -1, 0 or 1.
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

// Random texts of a few bytes that matter (blanks inside and behind, control bytes below the
// blank, case variants): the order is the one of their keys, the texts without trailing blanks
// compared rank by rank, then by length, then byte by byte.
TEST(XrefCompare, AgreesWithTheOrderOfItsDefinition) {
  auto reference = [](std::string_view a, std::string_view b) {
    while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
    while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
    // Letters get 256 to 281, above any byte value, and both cases share a rank: 'a' and 'A' are
    // 256, while '[' stays 91 and 0xC8 stays 200.
    auto rank = [](char c) {
      const unsigned char u = static_cast<unsigned char>(c);
      return (u >= 'a' && u <= 'z') ? 256u + u - 'a' : (u >= 'A' && u <= 'Z') ? 256u + u - 'A' : u;
    };
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      if (rank(a[i]) != rank(b[i])) return rank(a[i]) < rank(b[i]) ? -1 : 1;
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Reached for texts equal but for case; the byte order puts upper case first.
    return sign(a.compare(b));
  };
  // The blank stands twice to be drawn twice as often.
  const char bytes[] = {' ', ' ', 'a', 'A', 'b', '\x01', '\x1f', '!', '0', '\xe9'};
  // A fixed seed, so a failure comes back at the next run.
  uint32_t seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 20000; ++round) {
    std::string a, b;
    for (std::size_t n = next() % 6; n > 0; --n) a += bytes[next() % sizeof bytes];
    // b begins as a beginning of a; unrelated texts would mostly differ at once and seldom test
    // length, case or trailing blanks.
    b = a.substr(0, next() % (a.size() + 1));
    for (std::size_t n = next() % 4; n > 0; --n) b += bytes[next() % sizeof bytes];
    ASSERT_EQ(sign(xref_compare(a, b)), reference(a, b)) << '"' << a << "\" \"" << b << '"';
    ASSERT_EQ(sign(xref_compare(b, a)), reference(b, a)) << '"' << b << "\" \"" << a << '"';
  }
}

TEST(XrefCompare, KeepsCaseVariantsContiguous) {
  std::vector<std::string> names = {"zz", "ZZ", "Zz", "ZZA", "zy", "ZZ", "zz"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return xref_compare(a, b) < 0; });
  // ZZA comes behind zz because length decides before case; in plain byte order it would split the
  // variants of ZZ.
  std::vector<std::string> want = {"zy", "ZZ", "ZZ", "Zz", "zz", "zz", "ZZA"};
  EXPECT_EQ(names, want);
}

}  // namespace
}  // namespace scrivlox
