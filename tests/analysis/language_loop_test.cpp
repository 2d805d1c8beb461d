// Whole runs under the language's statement rules: the problems small programs give, the
// listing and the copy of a few written out by hand, the cross-references, and a property
// of the copy over generated programs.
#include "analysis/language_loop.h"

#include <gtest/gtest.h>

#include <random>

#include "../support/in_process.h"

namespace scrivlox {
namespace {

using testing::InProcessRun;

// Feeds small programs to an in-process run under the language rules and compares what comes back
// as plain text. run_language makes one such run and hands its three results back as strings, so a
// check is a comparison with text written out by hand; listing_part cuts the listing out of the
// documentation first. Checks that need the local variable reports set up their run themselves.
// The generated programs at the end go through the same helper, then through it again with their
// own copy as the source.
struct LanguageRun {
  std::string doc, problems, copy;
};

// One run over one source, written to the run's own folder as P.PRG. The copy is made and read
// back only when asked for; otherwise out.copy stays empty.
LanguageRun run_language(const std::string& source, bool copy = false) {
  InProcessRun run;
  run.ctx.opt.statements = StatementRules::kLanguage;
  run.ctx.opt.make_indented = copy ? kOn : kOff;
  run.ctx.opt.indent_ext = "IND";
  LanguageRun out;
  // Set before the run starts, since problems arrive while it goes on. Each one becomes "3:
  // message" on a line of its own, in the order reported, so the expected strings check the order
  // as well as the wording.
  run.ctx.on_problem = [&out](const Problem& p) {
    out.problems += std::to_string(p.line) + ": " + p.message + "\n";
  };
  run.source("P.PRG", source);
  out.doc = run.run("P.PRG");
  if (copy) out.copy = testing::read_file(run.dir.path / "P.IND");
  return out;
}

// The documentation from its first listing line to the end of the page.
std::string listing_part(const std::string& doc) {
  // The first listing line has its number right-aligned in six columns, then three blanks. Without
  // such a line the result is empty. If no form feed follows, the length passed to substr is
  // larger than what is left and substr stops at the end of the text.
  std::size_t from = doc.find("     1   ");
  std::size_t to = doc.find('\f');
  return from == std::string::npos ? "" : doc.substr(from, to - from);
}

TEST(LanguageLoop, ProblemsAreTheOnesTheLanguageHas) {
  struct Case {
    const char* name;
    std::string source;
    std::string problems;
  } cases[] = {
      {"a continued BROWSE with a FOR clause opens nothing",
       "IF a\nBROWSE FIELDS x ;\n   FOR Consol = 1\nENDIF\n", ""},
      {"DO runs a program unless WHILE or CASE is its second word",
       "DO lfCaseCheck\nDO prog WITH \"WHILE\"\nDO WHIL x\nENDD\n", ""},
      {"quotes inside && comments", "IF x && we can't find it\nELSE && \"no\nENDIF\n", ""},
      {"a comment runs over its continued lines",
       "x = 1 &&, ;\n  IF y\n* old code ;\nFOR i = 1 TO 2\nNOTE ;\nSCAN\n", ""},
      {"brackets: strings or subscripts",
       "? [it's]\n@ 1,1 SAY [Don't]\nIF [X] $ y\nENDIF\nIF[Don't] $ y\nENDIF\n"
       "laArr[1] = laArr[n] + 1\n",
       ""},
      {"a string continued over a semicolon", "? \"one ;\ntwo\" + 'x'\n", ""},
      {"TEXT blocks are literal", "TEXT\nIF \"x\nit's\nENDIF\nENDTEXT\n", ""},
      {"text-merge output lines are literal", "\\* don't edit\n  \\\\IF it's\nENDIF\n",
       "3: END IF statement encountered without corresponding IF statement\n"},
      {"the first word ENDTEXT, shortened, ends the block", "TEXT\n  endt\nENDTEXT\n",
       "3: ENDTEXT statement encountered without corresponding TEXT statement\n"},
      {"assignments are no commands", "text = \"quit?\"\nEND = HDATE\nOTH = 2\ncase[1] = 0\n", ""},
      {"NEXT closes a FOR", "FOR i = 1 TO 2\nNEXT\nNEXT i\n",
       "3: ENDFOR statement encountered without corresponding FOR statement\n"},
      {"a closer's rest is a comment",
       "DO WHILE .T.\nENDDO !EOF()\nIF a\nENDIF values don't match\n", ""},
      {"a first word ends at the first other byte", "IF!EMPTY(x)\nENDI\nIFFY\nENDIF\n",
       "4: END IF statement encountered without corresponding IF statement\n"},
      {"a closer of an outer structure closes the ones inside",
       "IF a\nSCAN\nIF b\nENDSCAN\nENDIF\n", "3: Open IF..ENDIF from line    3\n"},
      {"a stray closer changes nothing", "IF a\nSCAN\nENDSCAN\nENDSCAN\nENDIF\n",
       "4: ENDSCAN statement encountered without corresponding SCAN statement\n"},
      {"innermost first, and a DO CASE among them",
       "FOR i = 1 TO 2\nDO CASE\nCASE a\nDO WHILE b\nNEXT\n",
       "4: Open DO..ENDDO from line    4\n2: Open DO CASE from line    2\n"},
      {"ELSE, CASE and OTHERWISE do not recover",
       "IF a\nFOR i = 1 TO 2\nELSE\nCASE\nOTHERWISE\nNEXT\nENDIF\n",
       "3: ELSE statement encountered without corresponding IF statement\n"
       "4: CASE statement encountered without corresponding DO CASE statement\n"
       "5: OTHERWISE statement encountered without corresponding DO CASE statement\n"},
      {"strings never closed, at the statement's first line", "? \"abc ;\ndef\n? 'x\n? [y\n",
       "1: Mismatched double quotation marks in line     1\n"
       "3: Mismatched single quotation marks in line     3\n"
       "4: Mismatched bracket quotation marks in line     4\n"},
      {"an empty line ends a continued statement", "x = 1 ;\n\nIF y\n",
       "3: Open IF..ENDIF from line    3\n"},
      {"a structure message at the statement's first line", "x = 1\nENDIF ;\n  x\n",
       "2: END IF statement encountered without corresponding IF statement\n"},
      {"PROCEDURE and FUNCTION shortened, not inner pieces", "PROC a\nIF x\nFUNC b\nPRO c\nENDIF\n",
       "2: Open IF..ENDIF from line    2\n"
       "5: END IF statement encountered without corresponding IF statement\n"},
  };
  // An empty problems text demands a run without problems. The case's name goes into the failure,
  // as the loop has one check for the whole table.
  for (const Case& c : cases) EXPECT_EQ(run_language(c.source).problems, c.problems) << c.name;
}

TEST(LanguageLoop, ListingAndCopyOfAContinuedStatementAndARecovery) {
  const std::string source =
      "IF a\n  BROWSE ;\n\tFOR b = 1\n  SCAN\n    ? \"x\n  IF c\nENDSCAN\nENDIF\n";
  LanguageRun r = run_language(source, true);
  // The quotation mark message stands above the line it is about, while the open IF is told below
  // the ENDSCAN that closed over it.
  EXPECT_EQ(listing_part(r.doc),
            "     1   IF a \r\n"
            "     2   T   BROWSE ; \r\n"
            "     3   T   FOR b = 1 \r\n"
            "     4   T   SCAN \r\n"
            "Mismatched double quotation marks in line     5\r\n"
            "     5   T   S   ? \"x \r\n"
            "     6   T   S   IF c \r\n"
            "     7   T   ENDSCAN \r\n"
            "Open IF..ENDIF from line    6\r\n"
            "     8   ENDIF \r\n");
  // The continued line keeps its six columns right of the first line's start.
  EXPECT_EQ(r.copy,
            "IF a\n   BROWSE ;\n         FOR b = 1\n   SCAN\n      ? \"x\n      IF c\n   ENDSCAN\n"
            "ENDIF\n");
}

// Each line of a statement is trimmed on its own: a first line of blanks and ";" alone keeps
// its ";", though the statement's text begins further on.
TEST(LanguageLoop, EachLineOfAStatementIsListedWithItsOwnBlanks) {
  EXPECT_EQ(listing_part(run_language("  ;\n\t\tx = 1\n\t? 'a'\n").doc),
            "     1   ; \r\n"
            "     2   x = 1 \r\n"
            "     3   ? 'a' \r\n");
}

TEST(LanguageLoop, CopyChangesOnlyLeadingBlanksAndKeepsEveryLineEnd) {
  // Mixes CR LF, LF and a lone CR in one source, with blanks behind a statement, a tab inside a
  // string, a line of blanks alone and a control byte behind ENDIF. Only the blanks in front of
  // code may change; the line of blanks comes out empty but keeps its CR LF.
  const std::string source =
      "TEXT\r\n   keep  \r\n\tthis\r\nENDTEXT\n\r\n  x = 1\rIF y\r\n\t? 'a\tb'  \r\n   \r\n"
      "ENDIF\x1a\r\nafter\n";
  LanguageRun r = run_language(source, true);
  EXPECT_EQ(r.copy,
            "TEXT\r\n   keep  \r\n\tthis\r\nENDTEXT\n\r\nx = 1\rIF y\r\n   ? 'a\tb'  \r\n\r\n"
            "ENDIF\x1a\r\nafter\n");
  EXPECT_EQ(run_language("IF x\n? 1", true).copy, "IF x\n   ? 1");  // no line end stays none
  // A line longer than the room the copy's file gives at once, and a continued statement whose
  // lines keep their blanks behind the first's.
  const std::string long_line = "? '" + std::string(70000, 'x') + "'";
  EXPECT_EQ(run_language("IF x\n\t" + long_line + "\r\nENDIF\n", true).copy,
            "IF x\n   " + long_line + "\r\nENDIF\n");
  // The first line moves from column 2 to 3, and the continued one, 4 columns further right, from
  // 6 to 7. The third line has only blanks, so it comes out empty and ends the statement.
  EXPECT_EQ(run_language("IF x\n  ? 1 + ;\r\n      2 ; \n\t   \t\nENDIF", true).copy,
            "IF x\n   ? 1 + ;\r\n       2 ; \n\nENDIF");
  // A subroutine closes what the one before it left open, in the copy as well.
  EXPECT_EQ(run_language("IF x\n? 0\nPROCEDURE a\n? 1\n", true).copy,
            "IF x\n   ? 0\nPROCEDURE a\n? 1\n");
  // The first bytes, which the binary-file test reads on its own, keep their control bytes.
  EXPECT_EQ(run_language("\x01x = 1\n", true).copy, "\x01x = 1\n");
  EXPECT_EQ(run_language("\x1a\r\nIF x\n", true).copy, "\x1a\r\nIF x\n");
  // TEXT lines keep the block's marks in the listing.
  EXPECT_NE(listing_part(r.doc).find("     2       keep \r\n"), std::string::npos) << r.doc;
}

TEST(LanguageLoop, NamesAreCaseBlindAndOnlyFromCode) {
  InProcessRun run;
  run.ctx.opt.statements = StatementRules::kLanguage;
  run.ctx.opt.local_vars = kOn;
  run.source("P.PRG",
             "lnTotal = 0\nLNTOTAL = lntotal + m.lnTotal\nIF .T. .AND. laArr[lnTotal]\n"
             "? \"quoted\" && commented\nENDIF lnTotal\nTEXT\nliteral\nENDTEXT\n&lcMacro\n");
  std::string doc = run.run("P.PRG");
  std::size_t from = doc.find("Local Variable");
  ASSERT_NE(from, std::string::npos) << doc;
  // No keyword list is loaded: the structure words are names as well.
  EXPECT_EQ(doc.substr(from, doc.find('\f', from) - from),
            "Local Variable Cross Reference for Subroutine: P\r\n\r\n\r\n"
            "ENDIF                     5\r\n"
            "ENDTEXT                   8\r\n"
            "IF                        3\r\n"
            "laArr                     3\r\n"
            "lcMacro                   9\r\n"
            "lnTotal                   1      2      2      2      3\r\n"
            "m                         2\r\n"
            "TEXT                      6");
}

// The line end right behind the name is part of the search, so a heading that kept the parentheses
// of Validar() would not match. The blanks before the keywords, a tab or a blank and a tab, must
// not end up in the name either.
TEST(LanguageLoop, AnIndentedSubroutineIsNamedByItsOwnName) {
  InProcessRun run;
  run.ctx.opt.statements = StatementRules::kLanguage;
  run.ctx.opt.local_vars = kOn;
  run.source("P.PRG", "\tPROCEDURE fixing\nx = 1\n \tFunction Validar()\ny = 2\n");
  const std::string doc = run.run("P.PRG");
  for (const char* name : {"fixing", "Validar"})
    EXPECT_NE(doc.find(std::string("Subroutine: ") + name + "\r\n"), std::string::npos) << doc;
}

// Splits at CR LF, LF or a lone CR; the bytes after the last line end are a line of their own.
std::vector<std::string> physical_lines(const std::string& s) {
  std::vector<std::string> out;
  std::string line;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      out.push_back(line);
      line.clear();
      // Steps over the LF of a CR LF, which would otherwise count as a second, empty line.
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      line += s[i];
    }
  }
  // Pushed even when empty, so "a\n" gives "a" and "", and a text has one line more than it has
  // line ends.
  out.push_back(line);
  return out;
}

std::string without_leading_blanks(const std::string& s) {
  std::size_t i = s.find_first_not_of(" \t");
  // A line of blanks alone gives an empty string and so equals the emptied line the copy has in
  // its place.
  return i == std::string::npos ? "" : s.substr(i);
}

TEST(LanguageLoop, CopyPropertiesOverGeneratedPrograms) {
  const char* const kCode[] = {"IF a",        "ENDIF",   "DO WHILE x", "ENDDO",    "FOR i = 1",
                               "NEXT",        "DO CASE", "CASE y",     "ENDCASE",  "SCAN",
                               "ENDSCAN",     "ELSE",    "? \"a\tb\"", "x = 1 ;",  "* note ;",
                               "y = 'it''s'", "? [q] ;", "z = 2 && ;", "OTHERWISE"};
  // Lines that would open, close, continue or leave a quote open if they were read as code. None
  // begins with ENDTEXT, so a block ends only where the generator ends it.
  const char* const kLiteral[] = {"  IF x", "\tit's", "ENDIF ;", "", "   "};
  const char* const kBlanks[] = {"", " ", "   ", "\t", " \t ", "\t\t"};
  const char* const kEnds[] = {"\r\n", "\n", "\r"};
  // A fixed seed gives the same programs on each run, so a failure can be repeated.
  std::mt19937 random(13);
  // Takes the array by reference, as std::size needs its length.
  auto pick = [&random](auto& list) { return list[random() % std::size(list)]; };
  for (int program = 0; program < 60; ++program) {
    std::string source;
    // One entry for each line added, true for the lines between TEXT and ENDTEXT. It must stay in
    // step with the physical lines of source, since it is read by the same index below.
    std::vector<bool> literal;
    auto add = [&](const std::string& line, bool in_text) {
      // A lone CR before an empty line that ends in LF would make one CR LF of the two.
      const char* end = pick(kEnds);
      if (line.empty() && !source.empty() && source.back() == '\r') end = "\r";
      source += line + end;
      literal.push_back(in_text);
    };
    bool continued = false;
    for (int n = 0; n < 40; ++n) {
      // TEXT behind a line ending with ";" would be the rest of that statement and open no block,
      // so the lines after it would be wrongly marked literal.
      if (!continued && random() % 12 == 0) {
        add(std::string(pick(kBlanks)) + "TEXT", false);
        for (int k = random() % 4; k > 0; --k)
          add(std::string(pick(kBlanks)) + pick(kLiteral), true);
        add(std::string(pick(kBlanks)) + "ENDTEXT", false);
        continue;
      }
      std::string line = random() % 8 == 0 ? "" : std::string(pick(kBlanks)) + pick(kCode);
      // An empty line ends a continued statement, so a block may start right after one.
      continued = !line.empty() && line.back() == ';';
      add(line, false);
    }
    SCOPED_TRACE(source);
    const std::string copy = run_language(source, true).copy;
    std::vector<std::string> in = physical_lines(source), out = physical_lines(copy);
    // Stops here on a difference, because the loop below reads both lists with one index.
    ASSERT_EQ(in.size(), out.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      // The lists have one element more than literal, for the empty rest behind the last line end.
      // TEXT lines must match to the byte, others apart from their leading blanks.
      if (i < literal.size() && literal[i]) {
        EXPECT_EQ(out[i], in[i]) << "TEXT line " << i + 1;
      } else {
        EXPECT_EQ(without_leading_blanks(out[i]), without_leading_blanks(in[i])) << i + 1;
      }
    }
    // Indenting a copy again must change nothing: the offsets of continued lines, measured from
    // the first line's new place, have to come out the same the second time.
    EXPECT_EQ(run_language(copy, true).copy, copy);
  }
}

}  // namespace
}  // namespace scrivlox
