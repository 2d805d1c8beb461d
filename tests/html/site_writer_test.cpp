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

std::string joined(const std::string* lines, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += lines[i] + "\r\n";
  return text;
}

// Two files: MAIN calls AddUp, which LIB defines; an IF of MAIN is left open.
Site two_files() {
  return testing::site_of({{"src/MAIN.PRG", joined(kMain, std::size(kMain))},
                           {"src/LIB.PRG", joined(kLib, std::size(kLib))}},
                          ModelRules::kLines,
                          {"DO", "WITH", "IF", "PROCEDURE", "PARAMETERS", "RETURN"});
}

SiteSettings all_tables() {
  SiteSettings s;
  s.local_vars = s.local_keys = s.global_vars = s.global_keys = true;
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
  return text_of(testing::line_markup(page, id));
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
    EXPECT_EQ(w.page(page).find("<script"), w.page(page).find("<script src=\"search.js\"")) << page;
}

// A file of the site's folder that differs from a page's name in letter case only (left by
// another run, or another tool) is neither written over nor taken for the page.
TEST(SiteWriter, PagesTakeTheirOwnNamesAsWritten) {
  WrittenSite w;
  std::filesystem::create_directories(w.dir.path / "site");
  testing::write_file(w.dir.path / "site" / "MAIN.PRG.HTML", "keep");
  testing::write_test_site(two_files(), "cp437", all_tables(), w);
  ASSERT_TRUE(w.ok) << w.error;
  EXPECT_EQ(w.page("site/MAIN.PRG.HTML"), "keep");
  EXPECT_NE(w.page("site/MAIN.PRG.html").find("id=L1>"), std::string::npos);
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
  EXPECT_NE(
      testing::line_markup(main, "L3").find("<a class=call href=LIB.PRG.html#r-AddUp>AddUp</a>"),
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
  // Its row leads to the program-wide entry.
  EXPECT_NE(main.find("<th><a href=index.html#v-nTotal>nTotal</a><td>"), std::string::npos);
  std::string row = between(main, ">nTotal</a><td>", "\n");
  EXPECT_EQ(row, "<a href=#L2>2</a> <a href=#L3>3</a> <a href=#L5>5</a>");
  std::size_t last_row = main.rfind("<tr id=", main.find(">nTotal</a><td>"));
  std::string id = between(main.substr(last_row), "<tr id=", ">");
  EXPECT_NE(testing::line_markup(main, "L5").find("href=#" + id + ">nTotal</a>"),
            std::string::npos);
  // Keywords in their own table, not among the variables.
  EXPECT_NE(between(main, "Local keyword", "</table>").find(">DO</a><td>"), std::string::npos);
  EXPECT_EQ(between(main, "Local variable", "</table>").find(">DO</a><td>"), std::string::npos);
  // Program-wide: every use a link to its page and line.
  std::string global = between(w.page("site/index.html"), "<th>nTotal</th>", "</tr>");
  for (const char* line : {"#L2\"", "#L3\"", "#L5\""})
    EXPECT_NE(global.find(std::string("MAIN.PRG.html") + line), std::string::npos) << line;
  EXPECT_NE(between(w.page("site/index.html"), "<th>n</th>", "</tr>").find("LIB.PRG.html#L2"),
            std::string::npos);
  // Under a heading for each file (its path below the common folder), a routine's name where
  // the routine changes; the main program goes by its file's heading alone.
  EXPECT_EQ(between(w.page("site/index.html"), "<th>AddUp</th>", "</tr>"),
            "<td><div class=\"in\">MAIN.PRG</div><a href=\"MAIN.PRG.html#L3\">3</a> "
            "<div class=\"in\">LIB.PRG</div><span class=\"where\">AddUp</span>"
            "<a href=\"LIB.PRG.html#L1\">1</a> </td>");
  // "n = n + 1" names n twice: its line stands once.
  std::string n_row = between(w.page("site/index.html"), "<th>n</th>", "</tr>");
  EXPECT_EQ(n_row.find("#L3\">3</a>"), n_row.rfind("#L3\">3</a>")) << n_row;
}

TEST(SiteWriter, MessagesStandAtTheirLinesAndOnTop) {
  WrittenSite w;
  testing::write_test_site(two_files(), "cp437", all_tables(), w);
  ASSERT_TRUE(w.ok) << w.error;
  std::string main = w.page("site/MAIN.PRG.html");
  std::size_t line7 = main.find("<p id=L7>");
  std::size_t line8 = main.find("<p id=L8>");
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
  // Line 19990 includes OUTER.PRG, whose line 5 includes INNER.PRG: 15 lines shown inline.
  auto lines = [](int from, int to) {
    std::string text;
    for (int n = from; n <= to; ++n)
      text += (n % 40 == 0 ? "PROCEDURE R" : "x = x + ") + std::to_string(n) + "\r\n";
    return text;
  };
  std::string big = lines(1, 19989) + "INCLUDE $ 'OUTER.PRG'\r\n" + lines(19991, kLines);
  std::string outer = lines(1, 4) + "INCLUDE $ 'INNER.PRG'\r\n" + lines(6, 10);
  Site site = testing::site_of({{"BIG.PRG", big}}, ModelRules::kLines, {},
                               {{"OUTER.PRG", outer}, {"INNER.PRG", lines(1, 5)}});
  SiteSettings s;
  s.global_vars = s.local_vars = true;
  s.dot_program = "";
  WrittenSite w;
  testing::write_test_site(site, "cp437", s, w);
  ASSERT_TRUE(w.ok) << w.error;
  std::string page = w.page("site/BIG.PRG.html");
  ASSERT_EQ(testing::page_fault(page), "");
  auto codes = testing::line_codes(page);
  ASSERT_EQ(codes.size(), std::size_t(kLines + 15));
  std::set<std::string> ids;
  for (const auto& [id, code] : codes) EXPECT_TRUE(ids.insert(id).second) << id;
  EXPECT_EQ(codes[19989].first, "L19990");
  EXPECT_EQ(codes[19990].first, "I1-L1");
  EXPECT_EQ(codes[19995].first, "I2-L1");
  EXPECT_EQ(codes[20000].first, "I1-L6");
  EXPECT_EQ(codes[20005].first, "L19991");
  // The style sheet numbers the lines: every block of lines counts on from its first line's
  // number, after an INCLUDE block too.
  for (const char* first : {"<div class=b>\n<p id=L101 style=\"counter-reset:n 100\"",
                            "<div class=b>\n<p id=I1-L6 style=\"counter-reset:n 5\"",
                            "<div class=b>\n<p id=L19991 style=\"counter-reset:n 19990\""})
    EXPECT_NE(page.find(first), std::string::npos) << first;
  // So long a file has its routines' sections on a page of their own, linked both ways: the
  // names of the listing lead to their rows there, the rows back to the listing's lines.
  std::string sections = w.page("site/BIG.PRG~xref.html");
  ASSERT_EQ(testing::page_fault(sections), "");
  EXPECT_EQ(page.find("<section id=\"cross-references\">"), std::string::npos);
  EXPECT_NE(testing::line_markup(page, "L1").find("<a href=BIG.PRG~xref.html#main.x>x</a>"),
            std::string::npos)
      << testing::line_markup(page, "L1");
  EXPECT_NE(sections.find(
                "<tr id=main.x><th><a href=index.html#v-x>x</a><td><a href=BIG.PRG.html#L1>1</a>"),
            std::string::npos);
  EXPECT_NE(page.find("<a href=\"BIG.PRG~xref.html#about-r-R40\">R40</a>"), std::string::npos);
  EXPECT_NE(sections.find("<section class=\"routine\" id=\"about-r-R40\">"), std::string::npos);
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

namespace scrivlox {
namespace {

// Calls as the program-wide index resolves them, structures linked both ways, and the code's
// colours, all from the models: Twice is defined in two folders other than the caller's, so
// its call is ambiguous; Nowhere is defined nowhere.
TEST(SiteWriter, CallsStructuresAndColoursComeFromTheModels) {
  Site site = testing::site_of({{"MAIN.PRG",
                                 "DO Twice\r\nDO Nowhere\r\nIF x\r\n? 1\r\nENDIF\r\n* a note\r\n"
                                 "? [it's] + ;\r\n  'on && on' && why\r\n"},
                                {"x/ONE.PRG", "PROCEDURE Twice\r\nRETURN\r\n"},
                                {"y/TWO.PRG", "PROCEDURE Twice\r\nRETURN\r\n"}},
                               ModelRules::kLanguage, {"DO", "ENDIF", "IF", "PROCEDURE", "RETURN"});
  WrittenSite w;
  SiteSettings s;
  s.dot_program = "";
  testing::write_test_site(site, "cp437", s, w);
  ASSERT_TRUE(w.ok) << w.error;
  std::string main = w.page("site/MAIN.PRG.html");
  ASSERT_EQ(testing::page_fault(main), "");
  auto line = [&](int n) { return testing::line_markup(main, "L" + std::to_string(n)); };
  EXPECT_NE(line(1).find("<b>DO</b> <a class=\"call amb\""), std::string::npos) << line(1);
  EXPECT_NE(line(1).find("href=\"#amb-1\">Twice</a>"), std::string::npos) << line(1);
  std::string candidates = between(main, "<li id=\"amb-1\">", "</li>");
  for (const char* want :
       {"x/ONE.PRG.html#r-Twice", "y/TWO.PRG.html#r-Twice", " in x/ONE.PRG", " in y/TWO.PRG"})
    EXPECT_NE(candidates.find(want), std::string::npos) << want << ": " << candidates;
  EXPECT_NE(line(2).find("<span class=unres"), std::string::npos) << line(2);
  EXPECT_NE(line(3).find("<a class=k href=#L5>IF</a>"), std::string::npos) << line(3);
  EXPECT_NE(line(5).find("<a class=k href=#L3>ENDIF</a>"), std::string::npos) << line(5);
  EXPECT_EQ(line(6), "<i>* a note</i>");
  // Strings and the comment after a statement, each on its own physical line.
  EXPECT_NE(line(7).find("<u>[it's]</u> + ;"), std::string::npos) << line(7);
  EXPECT_NE(line(8).find("<u>'on &amp;&amp; on'</u> <i>&amp;&amp; why</i>"), std::string::npos)
      << line(8);
  std::string one = w.page("site/x/ONE.PRG.html");
  EXPECT_NE(testing::line_markup(one, "L1").find("<dfn>Twice</dfn>"), std::string::npos);
  // Both candidates name the call among their callers.
  for (const char* page : {"site/x/ONE.PRG.html", "site/y/TWO.PRG.html"})
    EXPECT_NE(between(w.page(page), "Called from:", "</p>").find("../MAIN.PRG.html#L1"),
              std::string::npos)
        << page;
}

}  // namespace
}  // namespace scrivlox

namespace scrivlox {
namespace {

// The pages of the whole program: the call tree opens each routine once and marks a cycle,
// a routine nothing calls is listed by its file, and a target that nothing answers is listed
// with every call of it.
TEST(SiteWriter, TheWholeProgramsPages) {
  Site site = testing::site_of({{"MAIN.PRG", "DO Alpha\r\nDO Lost\r\n"},
                                {"LIB.PRG",
                                 "PROCEDURE Alpha\r\nDO Beta\r\nDO Lost\r\nPROCEDURE Beta\r\n"
                                 "DO Alpha\r\nPROCEDURE Spare\r\nRETURN\r\n"}});
  WrittenSite w;
  SiteSettings s;
  s.dot_program = "";
  testing::write_test_site(site, "cp437", s, w);
  ASSERT_TRUE(w.ok) << w.error;
  for (const char* page : {"site/calls.html", "site/uncalled.html", "site/unresolved.html"})
    EXPECT_EQ(testing::page_fault(w.page(page)), "") << page;
  std::string tree = w.page("site/calls.html");
  EXPECT_NE(tree.find("<summary><a href=\"MAIN.PRG.html#L1\">MAIN</a>"), std::string::npos) << tree;
  EXPECT_NE(tree.find("<summary><a href=\"LIB.PRG.html#r-Alpha\">Alpha</a>"), std::string::npos);
  EXPECT_NE(tree.find("LIB.PRG.html#r-Alpha\">Alpha</a> <span class=\"where\">LIB.PRG</span> "
                      "<i>cycle</i>"),
            std::string::npos)
      << tree;
  std::string uncalled = w.page("site/uncalled.html");
  EXPECT_NE(uncalled.find("<a href=\"LIB.PRG.html#r-Spare\">Spare</a>"), std::string::npos);
  EXPECT_EQ(uncalled.find(">Alpha<"), std::string::npos);
  std::string lost = between(w.page("site/unresolved.html"), ">Lost</th>", "</tr>");
  EXPECT_NE(lost.find("MAIN.PRG.html#L2"), std::string::npos) << lost;
  EXPECT_NE(lost.find("LIB.PRG.html#L3"), std::string::npos) << lost;
}

}  // namespace
}  // namespace scrivlox

namespace scrivlox {
namespace {

// Every routine, file and program-wide name of the site is on its letter's A-to-Z page and in
// the search's index, with the address of its page.
TEST(SiteWriter, AToZAndTheSearchListEverything) {
  WrittenSite w;
  testing::write_test_site(two_files(), "cp437", all_tables(), w);
  ASSERT_TRUE(w.ok) << w.error;
  const std::string data = w.page("site/search-data.js");
  struct Case {
    const char* page;
    const char* link;
    const char* entry;
  } cases[] = {
      {"az-a.html", "<a href=\"LIB.PRG.html#r-AddUp\">AddUp</a>",
       "[\"r\",\"AddUp\",\"LIB.PRG.html#r-AddUp\",\"LIB.PRG\"]"},
      {"az-m.html", "<a href=\"MAIN.PRG.html\">MAIN.PRG</a>",
       "[\"f\",\"MAIN.PRG\",\"MAIN.PRG.html\","},
      {"az-m.html", "<a href=\"MAIN.PRG.html#L1\">MAIN</a>",
       "[\"r\",\"MAIN\",\"MAIN.PRG.html#L1\","},
      {"az-n.html", ">nTotal</a></td><td>variable</td><td>3 uses", "[\"v\",\"nTotal\","},
      {"az-d.html", ">DO</a></td><td>keyword</td>", "[\"k\",\"DO\","},
  };
  for (const Case& c : cases) {
    std::string page = w.page(std::string("site/") + c.page);
    EXPECT_EQ(testing::page_fault(page), "") << c.page;
    EXPECT_NE(page.find(c.link), std::string::npos) << c.page << ": " << c.link;
    EXPECT_NE(data.find(c.entry), std::string::npos) << c.entry;
  }
  // LIB's main program has no lines: no entry; every letter page is led by the letters.
  EXPECT_EQ(data.find("\"LIB\",\""), std::string::npos);
  EXPECT_NE(w.page("site/index.html").find("<a href=\"az-n.html\">N</a>"), std::string::npos);
  EXPECT_NE(w.page("site/az-n.html").find("<title>A to Z, N: "), std::string::npos);
}

}  // namespace
}  // namespace scrivlox
