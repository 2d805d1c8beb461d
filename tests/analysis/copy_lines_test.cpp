// The lines of the indented copy: leading blanks replaced, continued lines kept at their
// offset, and the lines' copy text with the TABs of its strings put back.
#include "analysis/copy_lines.h"

#include <gtest/gtest.h>

namespace scrivlox {
namespace {

TEST(CopyLines, StringTabsComeBackOnlyInsidePairedQuotes) {
  struct Case {
    const char* name;
    std::string source;  // the statement's bytes, TABs and all
    std::string copy;
  } cases[] = {
      {"double and single quotes", "x = \"a\tb\"\t+ 'c\td' ", "x = \"a\tb\" + 'c\td' "},
      {"a quote of the other kind is text", "? \"it's\ta\" ", "? \"it's\ta\" "},
      {"an unpaired quote pairs nothing", "? \"a\tb ", "? \"a b "},
      {"a pair after an unpaired other kind", "? ' \"a\tb\" ", "? ' \"a\tb\" "},
      {"a comment line keeps its blanks", "* \"a\tb\" ", "* \"a b\" "},
  };
  for (const Case& c : cases) {
    std::string text = c.source;
    for (char& ch : text)
      if (ch == '\t') ch = ' ';
    EXPECT_EQ(with_string_tabs(text, c.source), c.copy) << c.name;
  }
}

TEST(CopyLines, OnlyTheLeadingBlanksChange) {
  struct Case {
    const char* name;
    std::string line;
    std::size_t indent;
    std::string copy;
  } cases[] = {
      {"blanks and TABs in front", " \t x = 'a\tb'  ", 3, "   x = 'a\tb'  "},
      {"no indent", "\tIF x", 0, "IF x"},
      {"blanks only give nothing", " \t ", 6, ""},
      {"empty", "", 6, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    append_reindented(out, c.line, c.indent);
    EXPECT_EQ(out, c.copy) << c.name;
  }
}

TEST(CopyLines, ContinuedLinesKeepTheirOffset) {
  EXPECT_EQ(leading_width("\t  x"), 10u);
  EXPECT_EQ(leading_width("   \tx"), 8u);
  EXPECT_EQ(leading_width(" \t\tx"), 16u);
  // first line at 8 (a TAB), the continued one at 12: four more wherever the first goes
  EXPECT_EQ(continued_indent(3, "\tBROWSE ;", "\t    FOR x", 3), 7u);
  // not to the right of the first line: one step
  EXPECT_EQ(continued_indent(3, "    x = 1 + ;", "  2", 3), 6u);
  EXPECT_EQ(continued_indent(0, "x = ;", "y", 0), 0u);
}

}  // namespace
}  // namespace scrivlox
