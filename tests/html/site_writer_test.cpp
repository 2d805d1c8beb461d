// The pages written from a site model: exact line texts, links to lines, names and called
// routines, messages at their lines, the code pages, and the bounds on lists and pictures.
#include "html/site_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "html_test_support.h"
#include "page_check.h"

namespace scrivlox {
namespace {

using testing::between;
using testing::WrittenSite;

const std::string kMain[] = {
    "* Main program",       "nTotal = 0",
    "DO AddUp WITH nTotal", "? \"a<b & 'c'\" + \"</span><script>alert(1)</script>\"",
    "? nTotal, \tnCount",   "cName = \"Caf\x82\"",
    "IF nCount > 1",        "",
};
const std::string kLib[] = {"PROCEDURE AddUp", "PARAMETERS n", "n = n + 1", "RETURN"};

// Two files: MAIN calls AddUp, which LIB defines; an IF of MAIN is left open.
Site two_files() {
  SiteBuilder b;
  b.begin_file("src/MAIN.PRG", "MAIN");
  int n = 0;
  for (const std::string& line : kMain) {
    ++n;
    b.line(n, n == 8 ? "T   " : "", line);
  }
  b.message("src/MAIN.PRG", 7, "Open IF..ENDIF from line    7");
  b.end_file();
  b.begin_file("src/LIB.PRG", "LIB");
  n = 0;
  for (const std::string& line : kLib) {
    if (n == 0) b.routine("AddUp");
    b.line(++n, "", line);
  }
  return std::move(b.finish());
}

SiteSettings all_tables() {
  SiteSettings s;
  s.local_vars = s.local_keys = s.global_vars = s.global_keys = true;
  s.is_keyword = [](std::string_view w) {
    return w == "DO" || w == "WITH" || w == "IF" || w == "PROCEDURE" || w == "PARAMETERS" ||
           w == "RETURN";
  };
  return s;
}

// Element text with the tags taken out and the character references read back.
std::string text_of(std::string html) {
  std::string out;
  bool in_tag = false;
  for (char c : html) {
    if (c == '<')
      in_tag = true;
    else if (c == '>')
      in_tag = false;
    else if (!in_tag)
      out += c;
  }
  std::string plain;
  for (std::size_t i = 0; i < out.size(); ++i) {
    static const std::pair<const char*, char> refs[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    bool hit = false;
    for (auto [ref, c] : refs) {
      std::size_t n = std::strlen(ref);
      if (out.compare(i, n, ref) == 0) {
        plain += c;
        i += n - 1;
        hit = true;
        break;
      }
    }
    if (!hit) plain += out[i];
  }
  return plain;
}

std::string code_of(const std::string& page, const std::string& id) {
  std::string line = between(page, "id=\"" + id + "\"", "</div>") + "</div>";
  return text_of(between(line, "<span class=\"code\">", "</span></div>"));
}

TEST(SiteWriter, LinesHoldTheirExactText) {
  WrittenSite w;
  testing::write_test_site(two_files(), "cp437", all_tables(), w);
  ASSERT_TRUE(w.ok) << w.error;
  std::string main = w.page("site/MAIN.PRG.html");
  for (int n = 1; n <= 8; ++n) {
    std::string want = kMain[n - 1];
    if (n == 6) want = "cName = \"Café\"";
    EXPECT_EQ(code_of(main, "L" + std::to_string(n)), want) << "line " << n;
  }
  // Nothing of the source becomes markup.
  for (const char* page : {"site/index.html", "site/MAIN.PRG.html", "site/LIB.PRG.html"})
    EXPECT_EQ(w.page(page).find("<script"), std::string::npos) << page;
}

TEST(SiteWriter, CodePagesDecodeTheHighBytes) {
  struct Case {
    const char* code_page;
    const char* line6;
  } cases[] = {
      {"cp437", "cName = \"Café\""}, {"cp1252", "cName = \"Caf‚\""}, {"cp850", "cName = \"Café\""}};
  for (const Case& c : cases) {
    WrittenSite w;
    testing::write_test_site(two_files(), c.code_page, all_tables(), w);
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(code_of(w.page("site/MAIN.PRG.html"), "L6"), c.line6) << c.code_page;
  }
}

TEST(SiteWriter, CallsLinkBothWays) {
  WrittenSite w;
  testing::write_test_site(two_files(), "cp437", all_tables(), w);
  ASSERT_TRUE(w.ok) << w.error;
  std::string main = w.page("site/MAIN.PRG.html");
  std::string lib = w.page("site/LIB.PRG.html");
  EXPECT_NE(between(main, "id=\"L3\"", "</div>")
                .find("<a class=\"call\" href=\"LIB.PRG.html#r-AddUp\">AddUp</a>"),
            std::string::npos);
  EXPECT_NE(between(lib, "Called from:", "</p>").find("href=\"MAIN.PRG.html#L3\""),
            std::string::npos);
  EXPECT_NE(between(main, "class=\"calls\"", "</p>").find("href=\"LIB.PRG.html#r-AddUp\""),
            std::string::npos);
}

TEST(SiteWriter, CrossReferencesLinkEveryUse) {
  WrittenSite w;
  testing::write_test_site(two_files(), "cp437", all_tables(), w);
  ASSERT_TRUE(w.ok) << w.error;
  std::string main = w.page("site/MAIN.PRG.html");
  // The local table of MAIN: nTotal on lines 2, 3 and 5, and the name in the code links there.
  std::string row = between(main, "<th>nTotal</th>", "</tr>");
  EXPECT_EQ(row, "<td><a href=\"#L2\">2</a> <a href=\"#L3\">3</a> <a href=\"#L5\">5</a> </td>");
  std::size_t last_row = main.rfind("<tr id=\"", main.find("<th>nTotal"));
  std::string id = between(main.substr(last_row), "<tr id=\"", "\"");
  EXPECT_NE(between(main, "id=\"L5\"", "</div>").find("href=\"#" + id + "\">nTotal</a>"),
            std::string::npos);
  // Keywords in their own table, not among the variables.
  EXPECT_NE(between(main, "Local keyword", "</table>").find("<th>DO</th>"), std::string::npos);
  EXPECT_EQ(between(main, "Local variable", "</table>").find("<th>DO</th>"), std::string::npos);
  // Program-wide: every use a link to its page and line.
  std::string global = between(w.page("site/index.html"), "<th>nTotal</th>", "</tr>");
  for (const char* line : {"#L2\"", "#L3\"", "#L5\""})
    EXPECT_NE(global.find(std::string("MAIN.PRG.html") + line), std::string::npos) << line;
  EXPECT_NE(between(w.page("site/index.html"), "<th>n</th>", "</tr>").find("LIB.PRG.html#L2"),
            std::string::npos);
  // "n = n + 1" names n twice: its line stands once.
  std::string n_row = between(w.page("site/index.html"), "<th>n</th>", "</tr>");
  EXPECT_EQ(n_row.find("#L3\">3</a>"), n_row.rfind("#L3\">3</a>")) << n_row;
}

TEST(SiteWriter, MessagesStandAtTheirLinesAndOnTop) {
  WrittenSite w;
  testing::write_test_site(two_files(), "cp437", all_tables(), w);
  ASSERT_TRUE(w.ok) << w.error;
  std::string main = w.page("site/MAIN.PRG.html");
  std::size_t line7 = main.find("id=\"L7\"");
  std::size_t line8 = main.find("id=\"L8\"");
  std::size_t msg = main.find("class=\"msg\"", line7);
  EXPECT_LT(msg, line8);
  EXPECT_NE(between(main, "<section id=\"messages\">", "</section>").find("href=\"#L7\""),
            std::string::npos);
  // The index counts the problem and links it.
  std::string row = between(w.page("site/index.html"), "MAIN.PRG</a>", "</tr>");
  EXPECT_NE(row.find("<td>1 <a href=\"MAIN.PRG.html#L7\">7</a></td>"), std::string::npos) << row;
}

}  // namespace
}  // namespace scrivlox

namespace scrivlox {
namespace {

// Large enough that a file's page is rendered in several parts, with INCLUDE blocks across a
// part's edge, and that the index continues its lists on pages of their own.
TEST(SiteWriter, LargeSitesArePagedAndStaySound) {
  constexpr int kLines = 45000;
  SiteBuilder b;
  b.begin_file("BIG.PRG", "BIG");
  for (int n = 1, included = 0; n <= kLines; ++n) {
    if (n % 40 == 0) b.routine("R" + std::to_string(n));
    if (n == 19990 || n == 19995) b.begin_include(n == 19990 ? "OUTER.PRG" : "INNER.PRG");
    b.line(n > 19990 && n <= 20010 ? ++included : n, "", "x = x + " + std::to_string(n));
    if (n == 20005 || n == 20010) b.end_include();
  }
  Site site = std::move(b.finish());
  SiteSettings s;
  s.global_vars = s.local_vars = true;
  s.dot_program = "";
  WrittenSite w;
  testing::write_test_site(site, "cp437", s, w);
  ASSERT_TRUE(w.ok) << w.error;
  std::string page = w.page("site/BIG.PRG.html");
  ASSERT_EQ(testing::page_fault(page), "");
  auto codes = testing::line_codes(page);
  ASSERT_EQ(codes.size(), std::size_t(kLines));
  std::set<std::string> ids;
  for (const auto& [id, code] : codes) EXPECT_TRUE(ids.insert(id).second) << id;
  EXPECT_EQ(codes[19990].first, "I1-L1");
  EXPECT_EQ(codes[19995].first, "I2-L6");
  EXPECT_EQ(codes[20010].first, "L20011");
  // "x" is used twice on every line: its uses run on over the pages of the list.
  std::size_t pages = (2 * kLines + kUsesPerPage - 1) / kUsesPerPage;
  for (std::size_t p = 2; p <= pages; ++p) {
    std::string list = w.page("site/vars-" + std::to_string(p) + ".html");
    EXPECT_EQ(testing::page_fault(list), "") << p;
    EXPECT_NE(list.find("(continued)"), std::string::npos) << p;
  }
  std::string routines = w.page("site/routines-2.html");
  EXPECT_EQ(testing::page_fault(routines), "");
  EXPECT_NE(routines.find("<title>Routines, page 2 of 2: R"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(w.dir.path / "site" / "routines-3.html"));
}

}  // namespace
}  // namespace scrivlox
