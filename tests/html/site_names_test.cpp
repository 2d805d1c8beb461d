// Page names and ids that last: the common folder taken off, subfolders kept, unsafe bytes and
// folders made safe, and a short hash where two names would meet or a source would take one of
// the site's own names.
#include "html/site_names.h"

#include <gtest/gtest.h>

#include <cctype>

namespace scrivlox {
namespace {

// "#" in an expected name stands for the eight hex digits of a short hash.
bool matches(const std::string& got, const std::string& want) {
  std::size_t hash = want.find('#');
  if (hash == std::string::npos) return got == want;
  if (got.size() != want.size() + 7) return false;
  for (std::size_t i = hash; i < hash + 8; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(got[i]))) return false;
  return got.compare(0, hash, want, 0, hash) == 0 &&
         got.compare(hash + 8, std::string::npos, want, hash + 1) == 0;
}

TEST(SiteNames, PageNamesFollowTheSourceFolders) {
  struct Case {
    const char* name;
    std::vector<std::string> paths;
    std::vector<std::string> pages;
  } cases[] = {
      {"one file", {"MAIN.PRG"}, {"MAIN.PRG.html"}},
      {"the common folder taken off",
       {"app/d01/a.prg", "app/d02/b.prg"},
       {"d01/a.prg.html", "d02/b.prg.html"}},
      {"a file in the common folder itself",
       {"/src/app/main.prg", "/src/app/lib/x.prg"},
       {"main.prg.html", "lib/x.prg.html"}},
      {"backslashes are separators",
       {"app\\d01\\a.prg", "app\\b.prg"},
       {"d01/a.prg.html", "b.prg.html"}},
      {"unsafe bytes", {"my prog&\x82.prg"}, {"my_prog__.prg-#.html"}},
      {"folders that would leave the site",
       {"../lib/x.prg", "main.prg"},
       {"__/lib/x.prg-#.html", "main.prg.html"}},
      {"letter case alone: the first in byte order keeps its name",
       {"a.prg", "A.PRG"},
       {"a.prg-#.html", "A.PRG.html"}},
      {"a changed name gives way to an unchanged one",
       {"a b.prg", "a_b.prg"},
       {"a_b.prg-#.html", "a_b.prg.html"}},
      {"the site's own names",
       {"index", "files-2", "keys.prg"},
       {"index-#.html", "files-2-#.html", "keys.prg.html"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got = page_names(c.paths);
    ASSERT_EQ(got.size(), c.pages.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(matches(got[i], c.pages[i])) << c.name << ": " << got[i];
  }
}

TEST(SiteNames, AHashedNameDependsOnItsPathAlone) {
  std::vector<std::string> a = page_names({"x/A.PRG", "x/a.prg"});
  std::vector<std::string> b = page_names({"x/a.prg", "x/A.PRG", "x/other.prg"});
  EXPECT_EQ(a[1], b[0]);
  EXPECT_EQ(a[0], b[1]);
  EXPECT_NE(a[0], a[1]);
}

TEST(SiteNames, IdsNumberOnlyTheLaterNamesakes) {
  IdMaker ids;
  EXPECT_EQ(ids.make("r-", "lfGetColor"), "r-lfGetColor");
  EXPECT_EQ(ids.make("r-", "Other"), "r-Other");
  EXPECT_EQ(ids.make("r-", "lfGetColor"), "r-lfGetColor-2");
  EXPECT_EQ(ids.make("r-", "lfGetColor"), "r-lfGetColor-3");
  EXPECT_EQ(ids.make("r-", "caf\x82"), "r-caf_");
  EXPECT_EQ(ids.make("r-", "caf_"), "r-caf_-2");
}

}  // namespace
}  // namespace scrivlox
