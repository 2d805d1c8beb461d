#include "platform/collation.h"

namespace scrivlox {

namespace {

// Rank of a byte in the case-blind pass: non-letters by code, letters after all of them.
struct RankTable {
  unsigned short rank[256];
  RankTable() {
    for (int c = 0; c < 256; ++c) rank[c] = static_cast<unsigned short>(c);
    for (int c = 'A'; c <= 'Z'; ++c) {
      rank[c] = static_cast<unsigned short>(256 + c - 'A');
      rank[c - 'A' + 'a'] = rank[c];
    }
  }
};
const RankTable kRanks;

std::string_view without_trailing_blanks(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

}  // namespace

int xref_compare(std::string_view a, std::string_view b) {
  // Most texts differ early: at the first place where the ranks differ and neither holds a
  // blank, both texts go on past it, so the ranks there decide.
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  std::size_t i = 0;
  while (i < common && kRanks.rank[static_cast<unsigned char>(a[i])] ==
                           kRanks.rank[static_cast<unsigned char>(b[i])])
    ++i;
  if (i < common && a[i] != ' ' && b[i] != ' ')
    return kRanks.rank[static_cast<unsigned char>(a[i])] <
                   kRanks.rank[static_cast<unsigned char>(b[i])]
               ? -1
               : 1;
  a = without_trailing_blanks(a);
  b = without_trailing_blanks(b);
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned x = kRanks.rank[static_cast<unsigned char>(a[i])];
    unsigned y = kRanks.rank[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = a[i], y = b[i];
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace scrivlox
