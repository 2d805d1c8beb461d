// The formatter on sources, in and out: what it changes, what it never changes, the edits of a
// range of lines, and the refusal of a text that would read differently.
#include "format/reindent.h"

#include <gtest/gtest.h>

#include "xref/keywords.h"

namespace scrivlox {
namespace {

// The look-up goes by the first four letters and relies on their order, so a new word has to go in
// at its place. The list holds neither IF, DO nor USE, yet the keyword-case rows expect those
// recased: command words are known without it.
KeywordTable dialect() {
  KeywordTable t;
  // A few words of a dialect's list, in the order of their four-letter keys.
  t.words = {"ALLTRIM", "CALCULATE", "CLOSE",  "DATE",  "DECLARE",
             "REPLACE", "STR",       "SUBSTR", "UPPER", "WITH"};
  return t;
}

// One source and the exact text it must become. A row that gives no options runs with the
// defaults, which indent by three blanks.
struct Case {
  const char* name;
  const char* in;
  const char* out;
  FormatOptions options = {};
};

// Builds a row's options from the defaults, so the row states only what it changes. The parameter
// is a plain function pointer, which only a lambda without captures converts to.
FormatOptions with(void (*set)(FormatOptions&)) {
  FormatOptions o;
  set(o);
  return o;
}

// Formats each source, compares the result byte for byte, then formats that result again. The
// second pass catches rules that drift, such as a continued line that would move further right
// each time.
TEST(Reindent, TableOfCases) {
  // Static, because the lambdas below name it without capturing it, and because the options hold
  // only its address.
  static const KeywordTable keywords = dialect();
  // A continued line moves with its statement. With the statement at 3, a line at its statement's
  // own column goes to 3 + 3 = 6, and one 8 columns further in goes to 3 + 8 = 11. TABs count to
  // stops of 8, so two TABs and a blank are 17 columns and become 20 blanks under a statement at
  // 3.
  const Case cases[] = {
      {"each structure kind, nested",
       "PROCEDURE main\n"
       "DO WHILE .T.\n"
       "FOR i = 1 TO 3\n"
       "IF i > 1\n"
       "? i\n"
       "ELSE\n"
       "DO CASE\n"
       "CASE i = 1\n"
       "SCAN\n"
       "? name\n"
       "ENDSCAN\n"
       "OTHERWISE\n"
       "LOOP\n"
       "ENDCASE\n"
       "ENDIF\n"
       "NEXT\n"
       "ENDDO\n"
       "RETURN\n",
       "PROCEDURE main\n"
       "DO WHILE .T.\n"
       "   FOR i = 1 TO 3\n"
       "      IF i > 1\n"
       "         ? i\n"
       "      ELSE\n"
       "         DO CASE\n"
       "            CASE i = 1\n"
       "               SCAN\n"
       "                  ? name\n"
       "               ENDSCAN\n"
       "            OTHERWISE\n"
       "               LOOP\n"
       "         ENDCASE\n"
       "      ENDIF\n"
       "   NEXT\n"
       "ENDDO\n"
       "RETURN\n"},
      {"badly indented lines and TABs come to their depth", "\t\tIF x\n      \t? 1\n  ENDIF\n",
       "IF x\n   ? 1\nENDIF\n"},
      {"continued lines: one level deeper, or their own larger offset kept",
       "IF x\n"
       "? a, ;\n"
       "b, ;\n"
       "        c\n"
       "ENDIF\n",
       "IF x\n"
       "   ? a, ;\n"
       "      b, ;\n"
       "           c\n"
       "ENDIF\n"},
      {"a continued line that begins inside a string keeps its blanks",
       "IF x\n"
       "? \"one ;\n"
       "     two\"\n"
       "? [a ;\n"
       "b]\n"
       "ENDIF\n",
       "IF x\n"
       "   ? \"one ;\n"
       "     two\"\n"
       "   ? [a ;\n"
       "b]\n"
       "ENDIF\n"},
      {"TEXT blocks and text-merge lines stay as they are",
       "IF x\n"
       "TEXT\n"
       "  IF this is text\n"
       "\tENDIF? no\n"
       "ENDTEXT\n"
       "  \\  <<name>> IF\n"
       "\\\\ more\n"
       "ENDIF\n",
       "IF x\n"
       "   TEXT\n"
       "  IF this is text\n"
       "\tENDIF? no\n"
       "   ENDTEXT\n"
       "  \\  <<name>> IF\n"
       "\\\\ more\n"
       "ENDIF\n"},
      {"&& comments and * comments, continued too",
       "IF x && is it?\n"
       "* a note ;\n"
       "  on two lines\n"
       "x = 1 && IF\n"
       "ENDIF && x\n",
       "IF x && is it?\n"
       "   * a note ;\n"
       "     on two lines\n"
       "   x = 1 && IF\n"
       "ENDIF && x\n"},
      {"shortened keywords count, and stay short",
       "IF x\nrepl a WITH 1\nELSE\n? 2\nENDI\nDO WHIL .T.\nENDD\n",
       "IF x\n   repl a WITH 1\nELSE\n   ? 2\nENDI\nDO WHIL .T.\nENDD\n"},
      {"--expand-keywords: first words and closers written whole, in their own case",
       "IF x\nrepl a WITH 1\nRepl b WITH 2\nREPL c WITH 3\nENDI\nDO WHIL .T.\nENDD && end\n"
       "lcRepl = 1\nrepl(1)\n",
       "IF x\n   replace a WITH 1\n   Replace b WITH 2\n   REPLACE c WITH 3\nENDIF\n"
       "DO WHIL .T.\nENDDO && end\nlcRepl = 1\nrepl(1)\n",
       with([](FormatOptions& o) { o.expand_keywords = true; })},
      {"--keyword-case=upper: keywords where they are keywords, and nothing else",
       "use customer\n"
       "replace date with date()\n"
       "? \"if you date\", upper(name), x.upper(1), alltrim (s)\n"
       "declare integer GetTickCount in kernel32\n"
       "&lcCmd\n"
       "do &lcProg\n"
       "do while .t. && do while\n"
       "date = date()\n"
       "enddo\n"
       "function Calc(date)\n"
       "? Calc(1) + calculate(2) + subs(x, 1)\n",
       "USE customer\n"
       "REPLACE date with DATE()\n"
       "? \"if you date\", UPPER(name), x.upper(1), ALLTRIM (s)\n"
       "declare integer GetTickCount in kernel32\n"
       "&lcCmd\n"
       "DO &lcProg\n"
       "DO WHILE .t. && do while\n"
       "   date = DATE()\n"
       "ENDDO\n"
       "FUNCTION Calc(date)\n"
       "? Calc(1) + CALCULATE(2) + subs(x, 1)\n",
       with([](FormatOptions& o) {
         // The same word may change in one place and stay in another: date becomes DATE before a
         // parenthesis but stays as a variable or parameter, and upper stays after a dot. Calc
         // keeps its case because the source defines a function of that name, although CALCULATE
         // shares its four letters.
         o.keyword_case = KeywordCase::kUpper;
         o.keywords = &keywords;
       })},
      {"--keyword-case=lower", "IF UPPER(x) = \"A\"\nRETURN\nENDIF\n",
       "if upper(x) = \"A\"\n   return\nendif\n", with([](FormatOptions& o) {
         // IF, RETURN and ENDIF are lowered without being in the table, while the string "A" keeps
         // its case.
         o.keyword_case = KeywordCase::kLower;
         o.keywords = &keywords;
       })},
      {"CR LF, LF and CR line ends, each kept; the bytes after a Ctrl-Z kept",
       "IF x\r\n? 1\n? 2\rENDIF\r\n\x1a  IF\r\n  junk",
       "IF x\r\n   ? 1\n   ? 2\rENDIF\r\n\x1a  IF\r\n  junk"},
      {"a last line without a line end", "IF x\n? 1\nENDIF", "IF x\n   ? 1\nENDIF"},
      {"TRY, WITH and DEFINE CLASS indent as structures, a class's methods one level in",
       "TRY\nx = 1\nCATCH TO e\n? e\nENDTRY\nDEFINE CLASS c AS Custom\nwith = 0\nPROCEDURE Init\n"
       "WITH This\n.n = 1\nENDWITH\nENDPROC\nENDDEFINE\nPROCEDURE Other\n? 2\n",
       "TRY\n   x = 1\nCATCH TO e\n   ? e\nENDTRY\nDEFINE CLASS c AS Custom\n   with = 0\n"
       "   PROCEDURE Init\n      WITH This\n         .n = 1\n      ENDWITH\n   ENDPROC\nENDDEFINE\n"
       "PROCEDURE Other\n? 2\n"},
      {"blank lines and trailing blanks stay", "IF x  \n   \n\n? 1\t\nENDIF\n",
       "IF x  \n   \n\n   ? 1\t\nENDIF\n"},
      {"--trim: trailing blanks go, but not out of a string left open",
       "IF x  \n   \n? 1\t\n? \"open  \nENDIF && e  \n",
       "IF x\n\n   ? 1\n   ? \"open  \nENDIF && e\n",
       with([](FormatOptions& o) { o.trim = true; })},
      {"--trim empties no line that would make a lone CR a CR LF, nor a last line without an end",
       "IF x\r   \n? 1\n  ", "IF x\r   \n   ? 1\n  ",
       with([](FormatOptions& o) { o.trim = true; })},
      {"a comment continued over a line of a \";\" alone", "IF x\n* c ;\n\t\t ;\n  * d\nENDIF\n",
       "IF x\n   * c ;\n                    ;\n     * d\nENDIF\n"},
      {"an off/on region stays as it is, its comment lines too",
       "IF x\n"
       "  * scrivlox: off\n"
       "      ? 1\n"
       "?  2\n"
       "*SCRIVLOX:  ON\n"
       "? 3\n"
       "ENDIF\n",
       "IF x\n"
       "  * scrivlox: off\n"
       "      ? 1\n"
       "?  2\n"
       "*SCRIVLOX:  ON\n"
       "   ? 3\n"
       "ENDIF\n"},
      {"-n and --indent-tabs; a continued line's offset in TABs and blanks",
       "IF x\n? a, ;\n     b\n? c, ;\nd\nENDIF\n",
       "IF x\n\t? a, ;\n\t     b\n\t? c, ;\n\t\td\nENDIF\n",
       with([](FormatOptions& o) { o.indent_tabs = true; })},
      {"-n 2", "IF x\nIF y\n? 1\nENDIF\nENDIF\n", "IF x\n  IF y\n    ? 1\n  ENDIF\nENDIF\n",
       with([](FormatOptions& o) { o.indent_width = 2; })},
      {"structure depth never below zero on code with problems of its own",
       "   ENDIF\n ENDDO\n? 1\nIF x\n? 2\n", "ENDIF\nENDDO\n? 1\nIF x\n   ? 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FormatResult r = format_text("t.prg", c.in, c.options);
    // A refusal hands back the source, so the comparisons below would mean nothing. ASSERT leaves
    // the whole test, so the rows after a refused one do not run.
    ASSERT_FALSE(r.refused) << r.line << ": " << r.reason;
    EXPECT_EQ(r.text, c.out);
    EXPECT_EQ(r.changed, std::string(c.in) != c.out);
    // A second pass changes nothing.
    const FormatResult again = format_text("t.prg", r.text, c.options);
    EXPECT_FALSE(again.refused) << again.reason;
    EXPECT_EQ(again.text, r.text) << "second pass";
  }
}

TEST(Reindent, ARangeGivesTheEditsOfItsLinesOnly) {
  const char* in = "IF x\n? 1\n  ? 2\n? 3\nENDIF\n";
  const FormatResult r = format_lines("t.prg", in, {}, 2, 3);
  ASSERT_FALSE(r.refused);
  EXPECT_EQ(r.text, "IF x\n   ? 1\n   ? 2\n? 3\nENDIF\n");
  ASSERT_EQ(r.edits.size(), 2u);
  EXPECT_EQ(r.edits[0].line, 2);
  EXPECT_EQ(r.edits[0].column, 0);
  EXPECT_EQ(r.edits[0].length, 0);
  EXPECT_EQ(r.edits[0].text, "   ");
  EXPECT_EQ(r.edits[1].line, 3);
  EXPECT_EQ(r.edits[1].length, 2);
}

// A fault planted in the formatted text is found by reading it again: the source comes back
// as it was, with the line of the first statement that differs.
TEST(Reindent, ATextThatWouldReadDifferentlyIsRefused) {
  struct Fault {
    const char* name;
    // Changes the formatted text before it is read again, standing in for a formatter that spoils
    // something.
    void (*plant)(std::string&);
    int32_t line;
  } faults[] = {
      {"a string's blank", [](std::string& t) { t.replace(t.find("\"a b\""), 5, "\"ab\""); }, 3},
      {"a word's letter case", [](std::string& t) { t.replace(t.find("Name"), 4, "NAME"); }, 2},
      {"a line joined to the next", [](std::string& t) { t.erase(t.find("ENDIF") - 1, 1); }, 4},
      {"a comment", [](std::string& t) { t.replace(t.find("&& c"), 4, "&&  c"); }, 4},
  };
  // Each fault finds its place by searching for a piece of this text. If a piece were missing,
  // find would give npos and the replace or erase would throw.
  const std::string in = "IF x\n? Name\n? \"a b\"\n? 1 && c\nENDIF\n";
  // Fewer blanks would make the control bytes more than one in eight: the program would take
  // the formatted file for a binary one.
  const std::string controls = "IF x\n        ?\x01\x02\x03\nENDIF\n";
  // The source has 3 control bytes in 24, exactly one in eight, and passes. Indenting by 3 instead
  // of 8 drops five blanks, and 3 in 19 is over the limit.
  const FormatResult binary = format_text("t.prg", controls, {});
  EXPECT_TRUE(binary.refused && binary.binary) << binary.reason;
  EXPECT_EQ(binary.text, controls);
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    // Fresh options for each round, so that one fault is planted at a time.
    FormatOptions o;
    o.planted_fault = f.plant;
    const FormatResult r = format_text("t.prg", in, o);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.line, f.line) << r.reason;
    // The text is the source itself, without even the indentation that was right, so a caller that
    // writes it out regardless alters nothing.
    EXPECT_EQ(r.text, in);
    EXPECT_FALSE(r.changed);
  }
}

}  // namespace
}  // namespace scrivlox
