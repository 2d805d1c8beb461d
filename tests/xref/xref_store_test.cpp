// The work store's two walks: a subroutine's references in the local index order, and the
// program-wide walk by name and subroutine, also when the counts fill several batches and when
// subroutine numbers arrive out of order.
#include "xref/xref_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../support/run_program.h"

namespace scrivlox {
namespace {

using testing::TempDir;

std::string padded(std::string name) {
  name.resize(kSymbolWidth, ' ');
  return name;
}

// The names in the store's text order, as the key of each orders them.
std::vector<std::string> in_key_order(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return collation_key(a) < collation_key(b);
  });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

struct StoreTest : ::testing::Test {
  TempDir dir;
  XrefStore store;
  void SetUp() override {
    ASSERT_EQ(store.create((dir.path / "tavrel.var").string(), true), StoreOpen::kOk);
  }
  // (name, subroutine, count) of the whole program-wide walk.
  std::vector<std::tuple<std::string, int32_t, int64_t>> global_walk() {
    std::vector<std::tuple<std::string, int32_t, int64_t>> out;
    GlobalReference ref;
    for (bool more = store.global_first(ref); more; more = store.global_next(ref))
      out.emplace_back(std::string(ref.name), ref.subroutine, ref.count);
    return out;
  }
};

// Names that agree in their first letters, in letter case only, or in length only: the order
// must come from the whole key, not from its first bytes.
TEST_F(StoreTest, LocalReferencesFollowTheWholeKey) {
  const std::vector<std::string> names = {
      "Abcd", "ABCD", "abc", "Abcde", "abcdefgh", "ABCDEFGHI", "Abcdefgg",  "B",
      "a_b",  "a1",   "Zz",  "zZ",    "Customer", "CUSTOMERS", "customer_1"};
  int32_t line = 1;
  for (const std::string& n : names) store.add_symbol(n, line++, 1);
  std::vector<std::string> got;
  for (const LocalReference& r : store.local_references(1)) got.emplace_back(r.name);
  std::vector<std::string> want;
  for (const std::string& n : in_key_order(names)) want.push_back(padded(n));
  EXPECT_EQ(got, want);
}

// Subroutine after subroutine, each with names met before and new ones, thousands in all: the
// local order stays the whole key's while the store brings its order of every name up to date
// now and then, names with and without a place in it side by side.
TEST_F(StoreTest, LocalOrderAcrossManySubroutinesWithNewNames) {
  constexpr int kSubroutines = 400, kPerSubroutine = 30;
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int32_t sub = 1; sub <= kSubroutines; ++sub) {
    std::vector<std::string> names;
    for (int k = 0; k < kPerSubroutine; ++k) {
      // Mostly names of a large pool, one new name in a few, prefixes shared far into them.
      const uint32_t pick = next() % (sub * 12 + 40);
      const char* stem = pick % 3 ? "lcCustomerName" : (pick % 2 ? "LCCUSTOMER" : "ln");
      names.push_back(stem + std::to_string(pick));
    }
    int32_t line = 1;
    for (const std::string& n : names) store.add_symbol(n, line++, sub);
    std::vector<std::string> got;
    const XrefStore::LocalGroups groups = store.local_groups(sub);
    for (std::size_t i = 0; i < groups.ids.size(); ++i) {
      got.emplace_back(store.name(groups.ids[i]));
      EXPECT_LT(groups.starts[i], groups.starts[i + 1]) << got.back() << " has no line";
    }
    std::vector<std::string> want;
    for (const std::string& n : in_key_order(names)) want.push_back(padded(n));
    ASSERT_EQ(got, want) << "subroutine " << sub;
    store.end_subroutine(sub);
  }
}

// Enough counts for several batches: every (name, subroutine) pair comes back once, by name in
// key order and then by subroutine, with the number of its references.
TEST_F(StoreTest, GlobalWalkOverSeveralBatches) {
  constexpr int kNames = 700, kSubroutines = 240;
  std::vector<std::string> names;
  for (int i = 0; i < kNames; ++i) names.push_back((i % 2 ? "Name" : "NAME") + std::to_string(i));
  std::map<std::pair<std::string, int32_t>, int64_t> want_counts;
  for (int32_t sub = 1; sub <= kSubroutines; ++sub) {
    for (int i = 0; i < kNames; ++i) {
      if ((i + sub) % 7 == 0) continue;  // not every name in every subroutine
      int uses = 1 + (i * sub) % 3;
      for (int u = 0; u < uses; ++u) store.add_symbol(names[i], u + 1, sub);
      want_counts[{padded(names[i]), sub}] = uses;
    }
    store.end_subroutine(sub);
  }
  std::vector<std::tuple<std::string, int32_t, int64_t>> want;
  for (const std::string& n : in_key_order(names))
    for (int32_t sub = 1; sub <= kSubroutines; ++sub) {
      auto it = want_counts.find({padded(n), sub});
      if (it != want_counts.end()) want.emplace_back(padded(n), sub, it->second);
    }
  ASSERT_GT(want.size(), std::size_t(1) << 17);
  EXPECT_EQ(global_walk(), want);
}

// A name used in more subroutines than a row of the store holds, between names used once.
TEST_F(StoreTest, GlobalWalkOverANameLongerThanARow) {
  constexpr int32_t kSubroutines = 1000;
  for (int32_t sub = 1; sub <= kSubroutines; ++sub) {
    store.add_symbol("often", 1, sub);
    store.add_symbol("once" + std::to_string(sub), 2, sub);
    store.end_subroutine(sub);
  }
  std::vector<std::string> names = {"often"};
  for (int32_t sub = 1; sub <= kSubroutines; ++sub) names.push_back("once" + std::to_string(sub));
  std::vector<std::tuple<std::string, int32_t, int64_t>> want;
  for (const std::string& n : in_key_order(names)) {
    if (n != "often") want.emplace_back(padded(n), std::stoi(n.substr(4)), 1);
    for (int32_t sub = 1; n == "often" && sub <= kSubroutines; ++sub)
      want.emplace_back(padded(n), sub, 1);
  }
  EXPECT_EQ(global_walk(), want);
}

TEST_F(StoreTest, GlobalWalkPutsSubroutinesInOrderWhateverOrderTheyEnded) {
  for (int32_t sub : {5, 3, 9, 4}) {
    store.add_symbol("total", 1, sub);
    if (sub != 9) store.add_symbol("count", 2, sub);
    store.end_subroutine(sub);
  }
  using Row = std::tuple<std::string, int32_t, int64_t>;
  const std::vector<Row> want = {{padded("count"), 3, 1}, {padded("count"), 4, 1},
                                 {padded("count"), 5, 1}, {padded("total"), 3, 1},
                                 {padded("total"), 4, 1}, {padded("total"), 5, 1},
                                 {padded("total"), 9, 1}};
  EXPECT_EQ(global_walk(), want);
}

// A case-blind store folds letters only, at every place of names of every length it keeps;
// bytes that differ from another by the letters' case bit stay apart, and a name keeps the
// spelling it was first met in.
TEST_F(StoreTest, ACaseBlindStoreFoldsLettersOnly) {
  const std::pair<char, char> apart[] = {{'@', '`'}, {'[', '{'},       {'^', '~'},
                                         {']', '}'}, {'\xc1', '\xe1'}, {'_', '\x7f'}};
  for (std::size_t length = 1; length <= kSymbolWidth; ++length) {
    XrefStore blind;
    ASSERT_EQ(blind.create((dir.path / ("blind" + std::to_string(length))).string(), true, true),
              StoreOpen::kOk);
    const std::string word = std::string("qwertyuiopasdfghjklzxcvb").substr(0, length);
    std::map<std::string, int64_t> want = {{padded(word), 1 + int64_t(length)}};
    blind.add_symbol(word, 1, 1);
    for (std::size_t at = 0; at < length; ++at) {
      std::string variant = word;
      variant[at] = char(variant[at] - 'a' + 'A');
      blind.add_symbol(variant, 2, 1);
      for (const auto& [x, y] : apart) {
        if (at == 0) continue;  // a name begins with a letter
        for (char c : {x, y}) {
          variant = word;
          variant[at] = c;
          blind.add_symbol(variant, 3, 1);
          want[padded(variant)] += 1;
        }
      }
    }
    blind.end_subroutine(1);
    std::map<std::string, int64_t> got;
    GlobalReference ref;
    for (bool more = blind.global_first(ref); more; more = blind.global_next(ref))
      got[std::string(ref.name)] += ref.count;
    EXPECT_EQ(got, want) << "names of " << length;
  }
}

TEST_F(StoreTest, ContentsBySubroutineName) {
  store.add_subroutine("Print", "b.prg", 1, 2);
  store.add_subroutine("add", "a.prg", 2, 3);
  store.add_subroutine("Close", "a.prg", 3, 4);
  std::vector<std::string> got;
  SubroutineRecord rec;
  for (bool more = store.contents_first(rec); more; more = store.contents_next(rec))
    got.push_back(rec.name.substr(0, rec.name.find(' ')) + "@" + std::to_string(rec.page));
  EXPECT_EQ(got, (std::vector<std::string>{"add@3", "Close@4", "Print@2"}));
  // A second walk reads the same index.
  ASSERT_TRUE(store.contents_first(rec));
  EXPECT_EQ(rec.page, 3);
}

}  // namespace
}  // namespace scrivlox
