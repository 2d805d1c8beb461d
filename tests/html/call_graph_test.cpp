// The picture of a file's calls: what goes into the graph, that its labels cannot break out of
// DOT's quotes, and what the page says when there is no picture.
#include "html/call_graph.h"

#include <gtest/gtest.h>

#include <filesystem>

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

TEST(CallGraph, BoxesAndArrowsOfOneFile) {
  Site site = chain({"One", "Two"});
  CallGraph g = call_graph(
      site, 0, [&](uint32_t r) { return site.routines[r].name; },
      [](uint32_t r) { return "#r" + std::to_string(r); },
      [](uint32_t) { return std::string("B.PRG"); });
  // A, One, Two and, dashed, Other of B.PRG; A calls One, One Two, Two Other.
  EXPECT_EQ(g.boxes, 4u);
  EXPECT_EQ(g.arrows, 3u);
  EXPECT_NE(g.dot.find("label=\"Other (B.PRG)\""), std::string::npos);
  EXPECT_NE(g.dot.find("dashed"), std::string::npos);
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
    EXPECT_NE(w.page("site/B.PRG.html").find("id=\"L1\""), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace scrivlox
