// Whole runs of the program with --html: two files, a call from one to a routine of the other,
// a variable on three lines, a line full of markup characters and a byte above 127. The pages
// hold the exact text and the links; the text listing of the same run keeps its bytes.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../support/run_program.h"
#include "html_test_support.h"
#include "page_check.h"

namespace scrivlox {
namespace {

using testing::between;
using testing::read_file;
using testing::RunResult;
using testing::TempDir;
namespace fs = std::filesystem;

const char* const kMain =
    "* Main\r\n"
    "nTotal = 0\r\n"
    "DO AddUp WITH nTotal\r\n"
    "? \"a<b & 'c'\" + \"</span><script>alert(1)</script>\"\r\n"
    "\t? nTotal\r\n"
    "cName = \"Caf\x82\"\r\n"
    "IF nTotal > 1\r\n";
const char* const kLib = "PROCEDURE AddUp\r\nPARAMETERS n\r\nn = n + 1\r\nRETURN\r\n";

struct HtmlRun {
  TempDir dir;
  HtmlRun() {
    testing::write_file(dir.path / "MAIN.PRG", kMain);
    testing::write_file(dir.path / "LIB.PRG", kLib);
    testing::write_file(dir.path / "APP.MAK", "MAIN.PRG\r\nLIB.PRG\r\n");
  }
  RunResult run(std::vector<std::string> extra) {
    std::vector<std::string> args = {"-g", "-m", "--vars=both", "--keys=both", "-b", "foxpro"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("APP.MAK");
    return testing::run_in(dir.path, SCRIVLOX_BINARY, args);
  }
  std::string page(const std::string& name) { return read_file(dir.path / "site" / name); }
  std::string code(const std::string& page_text, int line) {
    for (const auto& [id, text] : testing::line_codes(page_text))
      if (id == "L" + std::to_string(line)) return text;
    return "(no line " + std::to_string(line) + ")";
  }
};

TEST(HtmlRun, PagesHoldTheSourceAndItsLinks) {
  HtmlRun h;
  RunResult r = h.run({"--html=site"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Only the site: no text listing, no work file left.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(h.dir.path))
    names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"APP.MAK", "LIB.PRG", "MAIN.PRG", "site"}));
  for (const auto& e : fs::directory_iterator(h.dir.path / "site"))
    if (e.path().extension() == ".html") {
      std::string text = read_file(e.path());
      EXPECT_EQ(testing::page_fault(text), "") << e.path();
      // The search's script alone.
      EXPECT_EQ(text.find("<script"), text.rfind("<script")) << e.path();
      EXPECT_NE(text.find("<script src=\"search.js\""), std::string::npos) << e.path();
    }
  std::string main = h.page("MAIN.PRG.html");
  std::string lib = h.page("LIB.PRG.html");
  const char* const want[] = {"* Main",
                              "nTotal = 0",
                              "DO AddUp WITH nTotal",
                              "? \"a<b & 'c'\" + \"</span><script>alert(1)</script>\"",
                              "\t? nTotal",
                              "cName = \"Café\"",
                              "IF nTotal > 1"};
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(h.code(main, n), want[n - 1]) << "line " << n;
  // The call links its routine, and the routine its caller.
  EXPECT_NE(testing::line_markup(main, "L3").find("href=LIB.PRG.html#r-AddUp>AddUp</a>"),
            std::string::npos);
  EXPECT_NE(between(lib, "Called from:", "</p>").find("MAIN.PRG.html#L3"), std::string::npos);
  // nTotal in MAIN's table with its three lines, and the line's structure message at line 7.
  EXPECT_NE(main.find(">nTotal</a><td><a href=#L2>2</a> <a href=#L3>3</a> <a href=#L5>5</a> "
                      "<a href=#L7>7</a>\n"),
            std::string::npos);
  EXPECT_NE(between(main, "<section id=\"messages\">", "</section>").find("href=\"#L7\""),
            std::string::npos);
  // The index: both files, the routine, and the program-wide table naming both files' uses.
  std::string index = h.page("index.html");
  EXPECT_NE(index.find(">AddUp</a>"), std::string::npos);
  EXPECT_NE(between(index, "<th>n</th>", "</tr>").find("LIB.PRG.html#L3"), std::string::npos);
}

TEST(HtmlRun, EncodingChoosesHowBytesAreRead) {
  struct Case {
    const char* option;
    const char* line6;
  } cases[] = {{"--encoding=cp437", "cName = \"Café\""}, {"--encoding=cp1252", "cName = \"Caf‚\""}};
  for (const Case& c : cases) {
    HtmlRun h;
    RunResult r = h.run({"--html=site", c.option});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(h.code(h.page("MAIN.PRG.html"), 6), c.line6) << c.option;
  }
}

TEST(HtmlRun, TheTextListingKeepsItsBytes) {
  HtmlRun h;
  ASSERT_EQ(h.run({"-o", "APP.LST"}).status, 0);
  std::string alone = read_file(h.dir.path / "APP.LST");
  ASSERT_EQ(h.run({"-o", "APP.LST", "--html=site"}).status, 0);
  EXPECT_EQ(testing::first_difference(alone, read_file(h.dir.path / "APP.LST")), "");
  EXPECT_TRUE(fs::exists(h.dir.path / "site" / "index.html"));
}

TEST(HtmlRun, AlertsOfTheRunStandInTheIndex) {
  HtmlRun h;
  testing::write_file(h.dir.path / "APP.MAK", "MAIN.PRG\r\nGONE.PRG\r\nLIB.PRG\r\n");
  // The missing file: the run could not do all of its job (3), and went on with the rest.
  ASSERT_EQ(h.run({"--html=site"}).status, 3);
  std::string messages =
      between(h.page("index.html"), "<section id=\"run-messages\">", "</section>");
  EXPECT_NE(messages.find("GONE.PRG does not exist."), std::string::npos) << messages;
  EXPECT_TRUE(fs::exists(h.dir.path / "site" / "LIB.PRG.html"));
}

// Under the language's rules a statement may run over several lines: a routine starts at the
// first of them, and every line keeps its own marks and number.
TEST(HtmlRun, ContinuedStatementsUnderTheLanguagesRules) {
  HtmlRun h;
  testing::write_file(h.dir.path / "MAIN.PRG",
                      "x = SumUp(1, 2)\r\nIF x > ;\r\n  1\r\n? x\r\nENDIF\r\n");
  testing::write_file(h.dir.path / "LIB.PRG", "FUNCTION SumUp(a, ;\r\n  b)\r\nRETURN a + b\r\n");
  RunResult r = h.run({"--statements=language", "--html=site"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string main = h.page("MAIN.PRG.html");
  std::string lib = h.page("LIB.PRG.html");
  EXPECT_NE(testing::line_markup(main, "L1").find("class=call href=LIB.PRG.html#r-SumUp>SumUp</a>"),
            std::string::npos);
  // "b" on line 2 is SumUp's, as the continued FUNCTION statement is.
  std::string calc = between(lib, "<h3>SumUp</h3>", "</section>");
  EXPECT_NE(calc.find(">b</a><td><a href=#L2>2</a> <a href=#L3>3</a>"), std::string::npos) << calc;
  EXPECT_NE(main.find("<p id=L4 data-m=\""), std::string::npos) << "line 4 stands inside the IF";
  for (int n = 1; n <= 5; ++n) EXPECT_NE(h.code(main, n), "(no line " + std::to_string(n) + ")");
}

// Under the language's rules the pages take their names and calls from the statements: one
// entry for the spellings of a name, nothing from a comment, a string or a TEXT block, no .T.,
// no keyword for PrintInv, and a call on a continued line linked from that line.
TEST(HtmlRun, NamesAndCallsFollowTheLanguagesRules) {
  HtmlRun h;
  testing::write_file(h.dir.path / "MAIN.PRG",
                      "lnTotal = 0\r\n"
                      "LNTOTAL = lntotal + 1 && lnNote, can't\r\n"
                      "? [it's lnStr] + lnTotal\r\n"
                      "TEXT\r\n"
                      "  lnText DO AddUp\r\n"
                      "ENDTEXT\r\n"
                      "llOk = .T.\r\n"
                      "DO ;\r\n"
                      "  AddUp WITH lnTotal\r\n"
                      "PrintInv = 1\r\n");
  RunResult r = h.run({"--statements=language", "--html=site"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string main = h.page("MAIN.PRG.html");
  ASSERT_EQ(testing::page_fault(main), "");
  std::string vars = between(main, "Local variable cross-reference", "</table>");
  std::string keys = between(main, "Local keyword cross-reference", "</table>");
  std::string row = between(vars, ">lnTotal</a><td>", "\n");
  EXPECT_EQ(row, "<a href=#L1>1</a> <a href=#L2>2</a> <a href=#L3>3</a> <a href=#L9>9</a>") << vars;
  for (const char* absent : {"LNTOTAL<", "lntotal<", "lnNote", "lnStr", "lnText", "<th>T<"})
    EXPECT_EQ(vars.find(absent), std::string::npos) << absent;
  EXPECT_NE(vars.find(">PrintInv</a><td>"), std::string::npos) << vars;
  EXPECT_EQ(keys.find("PrintInv"), std::string::npos) << keys;
  // Every spelling links the one entry; a comment, a string and a TEXT line link nothing.
  const std::string id =
      between(main.substr(main.rfind("<tr id=", main.find(">lnTotal</a><td>"))), "<tr id=", ">");
  const std::string link = "<a href=#" + id + ">";
  std::string line2 = testing::line_markup(main, "L2");
  EXPECT_NE(line2.find(link + "LNTOTAL</a>"), std::string::npos) << line2;
  EXPECT_NE(line2.find(link + "lntotal</a>"), std::string::npos) << line2;
  EXPECT_TRUE(line2.ends_with("+ 1 <i>&amp;&amp; lnNote, can't</i>")) << line2;
  EXPECT_NE(testing::line_markup(main, "L3").find("? <u>[it's lnStr]</u> + " + link),
            std::string::npos);
  EXPECT_EQ(testing::line_markup(main, "L5"), "  lnText DO AddUp");
  // The call stands on the continued line, and AddUp is called from there alone.
  EXPECT_NE(testing::line_markup(main, "L9").find("href=LIB.PRG.html#r-AddUp>AddUp</a>"),
            std::string::npos);
  std::string called = between(h.page("LIB.PRG.html"), "Called from:", "</p>");
  EXPECT_NE(called.find("MAIN.PRG.html#L9"), std::string::npos) << called;
  EXPECT_EQ(called.find("#L5"), std::string::npos) << called;
  // The index: one program-wide entry of the name.
  std::string index = h.page("index.html");
  EXPECT_NE(index.find("<th>lnTotal</th>"), std::string::npos);
  EXPECT_EQ(index.find("<th>LNTOTAL</th>"), std::string::npos);
}

// The index names the run: when (the fixed clock of the tests), by which version, with which
// settings and code page; the page heading's pattern is the paged text's and shows nowhere.
// LIB.PRG begins with its PROCEDURE: its main program has no lines and no row.
TEST(HtmlRun, TheIndexSaysHowTheSiteWasMade) {
  HtmlRun h;
  RunResult r = h.run({"--html=site", "-H", "\\N  \\S  \\D \\T  Page \\P"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string index = h.page("index.html");
  std::string about = between(index, "<dl class=\"about\">", "</dl>");
  for (const char* fact :
       {"<dt>Made</dt><dd>2003-01-02 04:05:06 UTC (SOURCE_DATE_EPOCH)</dd>",
        "<dt>By</dt><dd>scrivlox ", "<dt>Code page</dt><dd>cp437</dd>",
        "<dt>Extensions</dt><dd>prg,spr,mpr</dd>", "<dt>Statement rules</dt><dd>the language&#39;s",
        "<dt>Keyword list</dt><dd>FOXPRO.WKY</dd>",
        "<dt>Variable cross-references</dt><dd>per routine and program-wide</dd>"})
    EXPECT_NE(about.find(fact), std::string::npos) << fact << "\n" << about;
  EXPECT_NE(index.find("<title>APP.MAK: table of contents</title>"), std::string::npos);
  for (const char* page : {"index.html", "MAIN.PRG.html", "LIB.PRG.html"}) {
    std::string text = h.page(page);
    EXPECT_EQ(text.find("\\P"), std::string::npos) << page;
    EXPECT_EQ(text.find("\\N"), std::string::npos) << page;
  }
  EXPECT_NE(h.page("LIB.PRG.html").find("<title>LIB.PRG: "), std::string::npos);
  EXPECT_EQ(index.find(">LIB</a>"), std::string::npos);
  EXPECT_EQ(h.page("LIB.PRG.html").find("<h3>LIB</h3>"), std::string::npos);
  EXPECT_NE(h.page("MAIN.PRG.html").find("<h3>MAIN</h3>"), std::string::npos);
}

// Keyword cross-references asked for without a keyword list: the run could not do all of its
// job (3) and says why, and the index says so too.
TEST(HtmlRun, KeywordsWithoutAListAreReported) {
  HtmlRun h;
  RunResult r = testing::run_in(h.dir.path, SCRIVLOX_BINARY,
                                {"-g", "-m", "--keys=both", "--html=site", "APP.MAK"});
  ASSERT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("No keyword list is loaded"), std::string::npos) << r.err;
  EXPECT_NE(h.page("index.html").find("<dt>Keyword list</dt><dd>none told apart"),
            std::string::npos);
}

// A run without a keyword list, as the conventional form's default is: the names stay as the
// listing reads them (TRIM a name like any other), but the language's functions are no calls,
// so no page marks TRIM( or STR( as reaching nothing; a routine of the program still links.
TEST(HtmlRun, FunctionsOfTheLanguageAreNoCallsWithoutAList) {
  HtmlRun h;
  testing::write_file(h.dir.path / "MAIN.PRG",
                      "x = TRIM(y)\r\n? STR(2) + Helper(1)\r\nPROCEDURE Helper\r\nRETURN\r\n");
  testing::write_file(h.dir.path / "APP.MAK", "MAIN.PRG\r\n");
  for (const char* rules : {"--statements=language", "--statements=lines"}) {
    SCOPED_TRACE(rules);
    RunResult r = testing::run_in(h.dir.path, SCRIVLOX_BINARY,
                                  {"-g", "-m", "--vars=both", rules, "--html=site", "APP.MAK"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string main = h.page("MAIN.PRG.html");
    ASSERT_EQ(testing::page_fault(main), "");
    EXPECT_EQ(main.find("unres"), std::string::npos) << testing::line_markup(main, "L1");
    EXPECT_NE(testing::line_markup(main, "L2").find(">Helper</a>"), std::string::npos)
        << testing::line_markup(main, "L2");
    EXPECT_NE(between(main, "Local variable cross-reference", "</table>").find(">TRIM</a>"),
              std::string::npos);
  }
}

// Page names and anchors come from each file alone: the same tree with one more file gives
// the same pages and the same ids in them.
TEST(HtmlRun, NamesAndAnchorsLastWhenFilesAreAdded) {
  TempDir dir;
  testing::write_file(dir.path / "app/a/MAIN.PRG", "DO AddUp\r\nx = 1\r\nIF x > 1\r\n");
  testing::write_file(dir.path / "app/b/LIB.PRG",
                      "PROCEDURE AddUp\r\nn = 1\r\nRETURN\r\nPROCEDURE AddUp\r\nRETURN\r\n");
  testing::write_file(dir.path / "app/b/MORE.PRG", "PROCEDURE Other\r\nDO AddUp\r\nRETURN\r\n");
  testing::write_file(dir.path / "app/one.mak", "a/MAIN.PRG\r\nb/LIB.PRG\r\n");
  testing::write_file(dir.path / "app/two.mak", "b/MORE.PRG\r\na/MAIN.PRG\r\nb/LIB.PRG\r\n");
  auto ids_of = [&](const fs::path& site) {
    std::map<std::string, std::set<std::string>> pages;
    for (const auto& e : fs::recursive_directory_iterator(site)) {
      std::string name = fs::relative(e.path(), site).string();
      if (e.path().extension() != ".html" || name.find('/') == std::string::npos) continue;
      std::string text = read_file(e.path());
      // An id stands quoted, or bare where it holds no blank or quotation mark.
      for (std::size_t at = text.find(" id="); at != std::string::npos;
           at = text.find(" id=", at + 1)) {
        const bool quoted = text[at + 4] == '"';
        const std::size_t start = at + 4 + quoted;
        pages[name].insert(
            text.substr(start, text.find_first_of(quoted ? "\"" : " >", start) - start));
      }
    }
    return pages;
  };
  for (const char* mak : {"one.mak", "two.mak"}) {
    RunResult r =
        testing::run_in(dir.path / "app", SCRIVLOX_BINARY,
                        {"-g", "-m", "--vars=both", std::string("--html=") + mak + ".site", mak});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  auto one = ids_of(dir.path / "app/one.mak.site");
  auto two = ids_of(dir.path / "app/two.mak.site");
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(two.size(), 3u);
  for (const auto& [page, ids] : one) EXPECT_EQ(two[page], ids) << page;
  const std::set<std::string>& lib = one["b/LIB.PRG.html"];
  for (const char* id : {"r-AddUp", "r-AddUp-2", "L1", "L5", "about-r-AddUp-2", "r-AddUp.n"})
    EXPECT_EQ(lib.count(id), 1u) << id;
  // The index groups the files by folder, in the run's order within one: MORE.PRG, first in the
  // list, stands after a/MAIN.PRG and before b/LIB.PRG.
  std::string files = between(read_file(dir.path / "app/two.mak.site/index.html"),
                              "<section id=\"files\">", "</table>");
  EXPECT_LT(files.find("<th colspan=\"4\">a/</th>"), files.find("<th colspan=\"4\">b/</th>"))
      << files;
  EXPECT_LT(files.find("a/MAIN.PRG</a>"), files.find("b/MORE.PRG</a>")) << files;
  EXPECT_LT(files.find("b/MORE.PRG</a>"), files.find("b/LIB.PRG</a>")) << files;
  EXPECT_EQ(files.find("<th colspan=\"4\">b/</th>"), files.rfind("<th colspan=\"4\">b/</th>"));
  // A call links the first AddUp by its name, from a page in another folder.
  EXPECT_NE(read_file(dir.path / "app/two.mak.site/a/MAIN.PRG.html")
                .find("href=\"../b/LIB.PRG.html#r-AddUp\">AddUp</a>"),
            std::string::npos);
}

TEST(HtmlRun, WrongValuesAndUnwritableSites) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* err;
  } cases[] = {
      {"unknown code page", {"--html=site", "--encoding=no-such-page"}, 2, "no-such-page"},
      {"empty directory", {"--html="}, 2, "--html"},
      // The site not written: the run could not do its job.
      {"a site under a file", {"--html=MAIN.PRG/site"}, 3, "MAIN.PRG/site: Not a directory"},
      {"a site over a file", {"--html=MAIN.PRG"}, 3, "MAIN.PRG: Not a directory"},
      {"a page over a source", {"--html=."}, 3, "is a source of the run"},
  };
  for (const Case& c : cases) {
    HtmlRun h;
    // A source that has the name of the index.
    testing::write_file(h.dir.path / "APP.MAK", "MAIN.PRG\r\nindex.html\r\n");
    testing::write_file(h.dir.path / "index.html", kLib);
    RunResult r = h.run(c.args);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(read_file(h.dir.path / "MAIN.PRG"), kMain) << c.name;
    EXPECT_EQ(read_file(h.dir.path / "index.html"), kLib) << c.name;
    EXPECT_FALSE(fs::exists(h.dir.path / "style.css")) << c.name;  // the site not begun
  }
}

}  // namespace
}  // namespace scrivlox
