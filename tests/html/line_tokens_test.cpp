// A page's lines read by the language's statement rules: every name and call comes back at the
// line it stands on, and nothing from comments, strings or TEXT blocks, also where a statement
// runs over several lines or an INCLUDE file leaves a TEXT block open.
#include "html/line_tokens.h"

#include <gtest/gtest.h>

namespace scrivlox {
namespace {

struct Row {
  const char* text;
  std::vector<std::string> names;
  std::vector<std::string> calls;  // the name called, "@" and the bytes where it stands
  bool included = false;
};

const Row kRows[] = {
    {"lnTotal = LNTOTAL + 1 && lnNote, can't", {"lnTotal", "LNTOTAL"}, {}},
    {"? [it's lnStr] + laArr[lnTotal]", {"laArr", "lnTotal"}, {}},
    {"TEXT", {"TEXT"}, {}},
    {"  lnText DO lpHidden", {}, {}},
    {"ENDTEXT lnAfter", {"ENDTEXT"}, {}},
    {"DO lpPrint WITH .T., ;", {"DO", "lpPrint", "WITH"}, {"LPPRINT@lpPrint"}},
    {"   lnMore, lfCalc(1) && x(", {"lnMore", "lfCalc"}, {"LFCALC@lfCalc"}},
    {"x = \"a ;", {"x"}, {}},
    {"  b\" + Calc (2)", {"Calc"}, {"CALC@Calc"}},
    {"* DO lpNot ;", {}, {}},
    {"  lnNot", {}, {}},
    {"", {}, {}},
    {"DO ;", {"DO"}, {}},
    {"  sub\\lpPrint.prg", {"sub", "lpPrint", "prg"}, {"LPPRINT@lpPrint"}},
    {"FUNCTION lfCalc(a, ;", {"FUNCTION", "lfCalc", "a"}, {}},
    {"  b)", {"b"}, {}},
    {"TEXT", {"TEXT"}, {}, true},  // an INCLUDE file that leaves its TEXT block open
    {"lnInc = lfCalc(1)", {}, {}, true},
    {"lnBack = m.Calc(1) + _y", {"lnBack", "m", "Calc"}, {}},
    {"DO WHILE lfMore()", {"DO", "WHILE", "lfMore"}, {"LFMORE@lfMore"}},
    {"ON KEY LABEL F1 DO lpHelp", {"ON", "KEY", "LABEL", "F1", "DO", "lpHelp"}, {"LPHELP@lpHelp"}},
};

TEST(LineTokens, TheLanguagesRulesReadLinesAsPartsOfStatements) {
  SiteBuilder b;
  b.begin_file("MAIN.PRG", "MAIN");
  int n = 0, included = 0;
  bool in_include = false;
  for (const Row& r : kRows) {
    if (r.included != in_include) {
      if (r.included) b.begin_include("DEFS.H");
      if (!r.included) b.end_include();
      in_include = r.included;
    }
    b.line(r.included ? ++included : ++n, "", r.text);
  }
  Site& site = b.finish(StatementRules::kLanguage);
  const SiteFile& f = site.files[0];
  ASSERT_EQ(f.lines.size(), std::size(kRows));
  // Asked in order and again out of order: the same answers.
  for (bool backwards : {false, true}) {
    LineTokens tokens(f);
    std::vector<TokenSpan> spans;
    std::vector<CallCandidate> calls;
    for (std::size_t k = 0; k < f.lines.size(); ++k) {
      const std::size_t i = backwards ? f.lines.size() - 1 - k : k;
      std::string_view line = f.line_text(f.lines[i]);
      tokens.names(uint32_t(i), spans);
      std::vector<std::string> names;
      for (const TokenSpan& s : spans) names.emplace_back(line.substr(s.start, s.size));
      tokens.calls(uint32_t(i), calls);
      std::vector<std::string> called;
      for (const CallCandidate& c : calls)
        called.push_back(c.name + "@" + std::string(line.substr(c.span.start, c.span.size)));
      EXPECT_EQ(names, kRows[i].names) << kRows[i].text;
      EXPECT_EQ(called, kRows[i].calls) << kRows[i].text;
    }
  }
}

// Under the lines' rules the same file reads as each line alone does.
TEST(LineTokens, TheLinesRulesReadEachLineAlone) {
  SiteBuilder b;
  b.begin_file("MAIN.PRG", "MAIN");
  b.line(1, "", "TEXT");
  b.line(2, "", "  lnText DO lpHidden");
  const SiteFile& f = b.finish().files[0];
  EXPECT_TRUE(f.roles.empty());
  LineTokens tokens(f);
  std::vector<TokenSpan> spans;
  tokens.names(1, spans);
  EXPECT_EQ(spans.size(), 3u);
  std::vector<CallCandidate> calls;
  tokens.calls(1, calls);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "LPHIDDEN");
}

}  // namespace
}  // namespace scrivlox
