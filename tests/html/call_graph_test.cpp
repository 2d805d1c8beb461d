// The pictures of calls: what goes into a file's graph and a routine's, that labels cannot break
// out of DOT's quotes, that several pictures share a run of Graphviz, and what the page says
// when there is no picture.
#include "html/call_graph.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "html/html_text.h"
#include "html_test_support.h"

namespace scrivlox {
namespace {

using testing::between;
using testing::WrittenSite;

// One file whose routines call each other in a chain, the last one calling a routine of a
// second file; routine names as given.
Site chain(const std::vector<std::string>& names) {
  std::string a = "DO " + names[0] + "\r\n";
  for (std::size_t i = 0; i < names.size(); ++i)
    a += "PROCEDURE " + names[i] + "\r\n" +
         (i + 1 < names.size() ? "DO " + names[i + 1] : std::string("DO Other")) + "\r\n";
  return testing::site_of({{"A.PRG", a}, {"B.PRG", "PROCEDURE Other\r\n"}});
}

GraphText names(const Site& site) {
  return {[&](uint32_t r) { return site.routines[r].name; },
          [](uint32_t r) { return "#r" + std::to_string(r); },
          [&](uint32_t f) { return site.files[f].name; },
          [&](uint32_t c) { return site.calls[c].name; },
          [](uint32_t c) { return "#c" + std::to_string(c); }};
}

TEST(CallGraph, BoxesAndArrowsOfOneFile) {
  Site site = chain({"One", "Two"});
  CallGraph g = call_graph(site, 0, names(site));
  // A, One, Two and, dashed, Other of B.PRG; A calls One, One Two, Two Other.
  EXPECT_EQ(g.boxes, 4u);
  EXPECT_EQ(g.arrows, 3u);
  EXPECT_NE(g.dot.find("label=\"Other (B.PRG)\""), std::string::npos);
  EXPECT_NE(g.dot.find("dashed"), std::string::npos);
}

uint32_t routine_named(const Site& site, const std::string& name) {
  for (uint32_t r = 0; r < site.routines.size(); ++r)
    if (site.routines[r].name == name) return r;
  return kNoRoutine;
}

// A chain P1 -> ... -> P6 in A.PRG, P3 also called from D.PRG and calling Dup, which two other
// files define.
Site chain_with_neighbours() {
  std::string a = "DO P1\r\n";
  for (int i = 1; i <= 6; ++i) {
    a += "PROCEDURE P" + std::to_string(i) + "\r\n";
    if (i < 6) a += "DO P" + std::to_string(i + 1) + "\r\n";
    if (i == 3) a += "DO Dup\r\n";
  }
  return testing::site_of({{"A.PRG", a},
                           {"B.PRG", "PROCEDURE Dup\r\n"},
                           {"C.PRG", "PROCEDURE Dup\r\n"},
                           {"D.PRG", "PROCEDURE Q\r\nDO P3\r\n"}});
}

TEST(CallGraph, ARoutineReachesTwoLevelsEachWay) {
  Site site = chain_with_neighbours();
  CallLists lists = call_lists(site);
  struct Case {
    const char* name;
    std::string routine;
    std::size_t file;  // the first file that defines it
    int levels;
    std::size_t boxes, arrows;
    std::vector<std::string> shown, left_out;
  } cases[] = {
      // Callers P2, P1 and Q of another file; callees P4, P5 and one box for the ambiguous Dup,
      // whose candidates are not followed.
      {"two levels",
       "P3",
       0,
       2,
       7,
       6,
       {"label=\"P1\"", "label=\"Q (D.PRG)\"", "label=\"P5\"", "label=\"Dup (one of 2)\"", "-> c",
        "[style=dashed]"},
       {"label=\"P6\"", "label=\"A\"", "B.PRG"}},
      {"one level", "P3", 0, 1, 5, 4, {"label=\"P2\"", "label=\"P4\""}, {"label=\"P1\"", "P5"}},
      // A caller that may reach it through an ambiguous call is drawn, dashed, and goes no
      // further.
      {"ambiguous caller", "Dup", 1, 2, 2, 1, {"label=\"P3 (A.PRG)\"", "[style=dashed]"}, {"P2"}},
  };
  for (const Case& c : cases) {
    uint32_t r = routine_named(site, c.routine);
    while (r != kNoRoutine && site.routines[r].file != c.file) ++r;
    ASSERT_NE(r, kNoRoutine) << c.name;
    CallGraph g = routine_graph(site, lists, r, c.levels, 150, 600, names(site));
    EXPECT_FALSE(g.too_large) << c.name;
    EXPECT_EQ(g.boxes, c.boxes) << c.name << "\n" << g.dot;
    EXPECT_EQ(g.arrows, c.arrows) << c.name << "\n" << g.dot;
    for (const std::string& s : c.shown)
      EXPECT_NE(g.dot.find(s), std::string::npos) << c.name << ": " << s;
    for (const std::string& s : c.left_out)
      EXPECT_EQ(g.dot.find(s), std::string::npos) << c.name << ": " << s;
  }
  // Past the limits the picture is not made.
  const uint32_t p3 = routine_named(site, "P3");
  EXPECT_TRUE(routine_graph(site, lists, p3, 2, 5, 600, names(site)).too_large);
  EXPECT_TRUE(routine_graph(site, lists, p3, 2, 150, 5, names(site)).too_large);
  EXPECT_FALSE(routine_graph(site, lists, p3, 1, 5, 600, names(site)).too_large);
}

TEST(CallGraph, LabelsStayInsideTheirQuotes) {
  struct Case {
    const char* text;
    const char* quoted;
  } cases[] = {
      {"plain", "\"plain\""},       {"a\"b", "\"a\\\"b\""},
      {"x\\", "\"x\\\\\""},  // a trailing backslash would escape the closing quote
      {"\\N\\G", "\"\\\\N\\\\G\""}, {"line\nend", "\"line end\""},
  };
  for (const Case& c : cases) EXPECT_EQ(dot_quoted(c.text), c.quoted) << c.text;
}

TEST(CallGraph, PagesSayWhyAPictureIsMissing) {
  std::vector<std::string> many;
  for (std::size_t i = 0; i <= kMaxPictureBoxes; ++i) many.push_back("R" + std::to_string(i));
  struct Case {
    const char* name;
    Site site;
    const char* dot;
    const char* note;  // "" when the picture is drawn
  } cases[] = {
      {"drawn", chain({"One"}), "dot", ""},
      {"no Graphviz", chain({"One"}), "scrivlox-no-such-dot", "could not be run here"},
      {"too many routines", chain(many), "dot", "too many for a picture"},
  };
  for (Case& c : cases) {
    SiteSettings s;
    s.dot_program = c.dot;
    WrittenSite w;
    testing::write_test_site(c.site, "cp437", s, w);
    ASSERT_TRUE(w.ok) << w.error;
    std::string calls = between(w.page("site/A.PRG.html"), "<section id=\"calls\">", "</section>");
    bool svg = std::filesystem::exists(w.dir.path / "site" / "A.PRG.svg");
    if (*c.note) {
      EXPECT_NE(calls.find(c.note), std::string::npos) << c.name << ": " << calls;
      EXPECT_FALSE(svg) << c.name;
    } else {
      EXPECT_NE(calls.find("data=\"A.PRG.svg\""), std::string::npos) << c.name;
      EXPECT_TRUE(svg) << c.name;
    }
    // The other pages are written all the same.
    EXPECT_NE(w.page("site/B.PRG.html").find("<p id=L1>"), std::string::npos) << c.name;
  }
}

// Every routine with calls gets its picture beside its file's page, drawn with the others in
// one run of Graphviz; a routine without calls gets none, one with too many callers a note.
TEST(CallGraph, RoutinesPicturesShareARunOfGraphviz) {
  std::vector<std::string> many;
  for (int i = 0; i < 20; ++i) many.push_back("R" + std::to_string(i));
  std::string hub = "PROCEDURE Hub\r\n";
  for (std::size_t i = 0; i <= kMaxPictureBoxes; ++i)
    hub += "PROCEDURE H" + std::to_string(i) + "\r\nDO Hub\r\n";
  std::string a = "DO " + many[0] + "\r\n";
  for (std::size_t i = 0; i < many.size(); ++i)
    a +=
        "PROCEDURE " + many[i] + "\r\n" + (i + 1 < many.size() ? "DO " + many[i + 1] + "\r\n" : "");
  Site site = testing::site_of({{"A.PRG", a + "PROCEDURE Lone\r\n"}, {"H.PRG", hub}});
  testing::TempDir bin;
  const std::filesystem::path dot = bin.path / "counting-dot";
  testing::write_file(
      dot, "#!/bin/sh\necho run >> \"" + (bin.path / "runs").string() + "\"\nexec dot \"$@\"\n");
  std::filesystem::permissions(dot, std::filesystem::perms::owner_all);
  SiteSettings s;
  s.dot_program = dot.string();
  WrittenSite w;
  testing::write_test_site(site, "cp437", s, w);
  ASSERT_TRUE(w.ok) << w.error;
  const std::string page = w.page("site/A.PRG.html");
  for (std::size_t k = 0; k <= many.size(); ++k) {
    const std::string name = "A.PRG@" + std::to_string(k) + ".svg";
    EXPECT_NE(page.find("data=\"" + name + "\""), std::string::npos) << name;
    // Each picture is its own routine's: one document, with the routine in its centre box.
    const std::string svg = w.page("site/" + name);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u) << name;
    EXPECT_EQ(svg.find("<svg"), svg.rfind("<svg")) << name;
    const std::size_t centre = svg.find("fill=\"#ffe9a8\" stroke");
    ASSERT_NE(centre, std::string::npos) << name;
    EXPECT_EQ(between(svg.substr(centre), "font-size=\"10.00\">", "</text>"),
              k == 0 ? std::string("A") : many[k - 1])
        << name;
  }
  const std::string lone = between(page, "id=\"about-r-Lone\"", "</section>");
  EXPECT_EQ(lone.find("graph"), std::string::npos) << lone;
  EXPECT_NE(between(w.page("site/H.PRG.html"), "id=\"about-r-Hub\"", "</section>")
                .find("too many for a picture"),
            std::string::npos);
  // 21 pictures of A.PRG and 151 of H.PRG (callers of the hub, two boxes each) in few runs.
  std::ifstream runs(bin.path / "runs");
  std::size_t count = 0;
  for (std::string line; std::getline(runs, line);) ++count;
  EXPECT_GE(count, 1u);
  EXPECT_LE(count, 3u);
}

}  // namespace
}  // namespace scrivlox
