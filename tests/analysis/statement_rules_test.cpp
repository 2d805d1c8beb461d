// The language's statement rules on single statements: the command a first word gives, the
// names a statement refers to, its strings and comments, and how lines join.
#include "analysis/statement_rules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

namespace scrivlox {
namespace {

// Joins the names a reading records with single blanks, in the order recorded, so a test row can
// state them as one string: "f(a)[1] = arr[2][3]" gives "f a arr". A statement without names gives
// an empty string.
std::string names_of(std::string_view text) {
  StatementReading r;
  read_statement(text, r);
  std::string out;
  for (const NameSpan& n : r.names) {
    if (!out.empty()) out += ' ';
    // A NameSpan holds a start and a length counted from the beginning of the text, so it can only
    // be resolved against the very text that was read.
    out += text.substr(n.start, n.length);
  }
  return out;
}

TEST(StatementRules, TheFirstWordGivesTheCommand) {
  // Neighbouring rows differ in the one thing that decides. Four letters are enough to shorten a
  // keyword and three are not ("OTHE" against "OTH"). An "=" after the first word, or after its
  // subscript, makes an assignment even of a keyword: "case[2] = 1" is one, while "CASE [x] $ y"
  // stays a CASE because no "=" follows the bracket.
  struct Case {
    const char* text;
    Command command;
  } cases[] = {
      {"DO lfCaseCheck", Command::kPlain},
      {"DO prog WITH \"WHILE\"", Command::kPlain},
      {"do while !EOF()", Command::kDoWhile},
      {"DO WHIL x", Command::kDoWhile},
      {"DO  CASE", Command::kDoCase},
      {"DO CASEY", Command::kPlain},
      {"IF!EMPTY(x)", Command::kIf},
      {"IFFY", Command::kPlain},
      {"ENDI", Command::kEndIf},
      {"END = HDATE", Command::kAssignment},
      {"END", Command::kPlain},
      {"OTHE", Command::kOtherwise},
      {"OTH = 2", Command::kAssignment},
      {"OTH", Command::kPlain},
      {"text = \"quit?\"", Command::kAssignment},
      {"TEXT", Command::kText},
      {"case[2] = 1", Command::kAssignment},
      {"CASE [x] $ y", Command::kCase},
      {"IF[X] $ y", Command::kIf},
      {"laArr[laIdx[1]] = 2", Command::kAssignment},
      {"NEXT", Command::kNext},
      {"next i", Command::kNext},
      {"ENDFO", Command::kEndFor},
      {"ENDD", Command::kEndDo},
      {"ENDWHILE", Command::kPlain},
      {"PROC Main", Command::kSubroutine},
      {"function Calc(a)", Command::kSubroutine},
      {"PRO Main", Command::kPlain},
      {"PROTECTED PROCEDURE Init", Command::kSubroutine},
      {"  hidd\tfunc Calc(a)", Command::kSubroutine},
      {"PROTECTED cName, cProc", Command::kPlain},
      {"HIDDEN = PROCEDURE", Command::kAssignment},
      {"PrintInv", Command::kPlain},
      {"  * IF x", Command::kComment},
      {"NOTE IF x", Command::kComment},
      {"NOTES", Command::kPlain},
      {"#IF .F.", Command::kHashIf},
      {"  #ifdef DEBUG", Command::kHashIf},
      {"#ELIF x", Command::kHashElse},
      {"#Else", Command::kHashElse},
      {"#ENDIF && x", Command::kHashEndIf},
      {"#DEFINE IF 1", Command::kPlain},
      {"#IFX", Command::kPlain},
      {"&& IF x", Command::kPlain},
      {"\\* generated, don't edit", Command::kOutput},
      {"  \\\\IF it's <<x>>", Command::kOutput},
      {"? x", Command::kPlain},
  };
  for (const Case& c : cases) {
    StatementReading r;
    read_statement(c.text, r);
    EXPECT_EQ(r.command, c.command) << c.text;
  }
}

// The strings and comments a statement holds, as the language reads them: "s" for a string, "c"
// for a comment, each with its text.
TEST(StatementRules, LiteralsAreTheStringsAndTheComment) {
  // A bracket is a subscript after an ordinary name and a string after a keyword or an operator:
  // "x = a[1]" adds no literal, "IF[X] $ y" adds "s[X]". What follows a closing word such as ENDIF
  // counts as a comment from its first nonblank byte, so the quotation mark in it opens nothing.
  struct Case {
    const char* text;
    const char* literals;
  } cases[] = {
      {"? \"a\" + 'b' + [c]", "s\"a\" s'b' s[c]"},
      {"x = a[1] && is it \"?\"", "c&& is it \"?\""},
      {"  * a comment", "c* a comment"},
      {"NOTE IF x", "cNOTE IF x"},
      {"ENDIF  !EOF() \"x", "c!EOF() \"x"},
      {"ENDIF", ""},
      {"? \"open", "s\"open"},
      {"\\ <<x>> it's", "s\\ <<x>> it's"},
      {"IF[X] $ y", "s[X]"},
  };
  for (const Case& c : cases) {
    StatementReading r;
    // The request for literals travels in the reading itself, so it has to be set before the call.
    r.literals_wanted = true;
    read_statement(c.text, r);
    std::string got;
    for (const LiteralSpan& l : r.literals) {
      if (!got.empty()) got += ' ';
      got += l.comment ? 'c' : 's';
      got += std::string_view(c.text).substr(l.start, l.length);
    }
    EXPECT_EQ(got, c.literals) << c.text;
  }
}

// Every first word near a keyword (its shortenings, each with its last letter changed, the
// keyword with a letter more, in either case) gives the command of the first keyword in the
// table's order that it is or shortens.
TEST(StatementRules, AFirstWordNearAKeywordGivesTheCommandOfTheOneItShortens) {
  // DO is not in this table because its command depends on the second word, which the words built
  // below do not vary.
  const std::pair<std::string, Command> keywords[] = {
      {"ENDDO", Command::kEndDo},
      {"CASE", Command::kCase},
      {"OTHERWISE", Command::kOtherwise},
      {"ENDCASE", Command::kEndCase},
      {"FOR", Command::kFor},
      {"ENDFOR", Command::kEndFor},
      {"NEXT", Command::kNext},
      {"IF", Command::kIf},
      {"ELSE", Command::kElse},
      {"ENDIF", Command::kEndIf},
      {"SCAN", Command::kScan},
      {"ENDSCAN", Command::kEndScan},
      {"TEXT", Command::kText},
      {"ENDTEXT", Command::kEndText},
      {"PROCEDURE", Command::kSubroutine},
      {"FUNCTION", Command::kSubroutine},
  };
  // The expected command is looked up for the finished word, not taken from the keyword it was
  // made from, since a changed letter can lead to another keyword: "ENDC" from ENDCASE becomes
  // "ENDD", which shortens ENDDO. The argument must be in upper case like the table.
  auto want = [&](const std::string& upper) {
    for (const auto& [word, command] : keywords)
      if (is_shortening(upper, word)) return command;
    return Command::kPlain;
  };
  // Words that start with a whole keyword and then go on; being longer than the keyword, they must
  // not count as it.
  std::vector<std::string> words = {"PROCEDURES", "FUNCTIONAL", "OTHERWISEX", "ENDDOX"};
  for (const auto& [word, command] : keywords) {
    for (std::size_t n = 1; n <= word.size(); ++n) {
      words.push_back(word.substr(0, n));
      std::string changed = word.substr(0, n);
      // Stepping to the next letter keeps the word a word; 'Z' goes back to 'Y' because the byte
      // after it is '[', which would end the word.
      changed.back() = changed.back() == 'Z' ? 'Y' : char(changed.back() + 1);
      words.push_back(changed);
    }
    words.push_back(word + "S");
  }
  for (const std::string& upper : words) {
    std::string lower = upper;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& w : {upper, lower}) {
      StatementReading r;
      // The blanks in front make the reader find the word behind an indentation. The " x" behind
      // it keeps an "=" away, which would turn the statement into an assignment.
      read_statement("  " + w + " x", r);
      EXPECT_EQ(r.command, want(upper)) << w;
    }
  }
}

TEST(StatementRules, NamesSkipStringsCommentsAndLiterals) {
  // Points that are easy to break: "m.total" is two names, but the words in ".AND." or ".T." are
  // none, even when they touch a name as in "x.OR.y". After a single ":" comes an option, not a
  // name, so "b:V=ok(b):F:10" gives b, ok and b, while "Form::Init" gives both of its words. After
  // NEXT or ENDDO nothing more is collected.
  struct Case {
    const char* text;
    const char* names;
  } cases[] = {
      {"m.total = m.total + 1.5", "m total m total"},
      {"IF .T. .AND. x.OR.y .or. .NOT.z", "IF x y z"},
      {"&lcMacro", "lcMacro"},
      {"laArr[lnTotal] = laArr[1]", "laArr lnTotal laArr"},
      {"? [it's] + x", "x"},
      {"? \"a [b\" + 'c \"d' + y", "y"},
      {"x = 1 && y = 2", "x"},
      {"x = \"a && b\" + z", "x z"},
      {"ENDDO !EOF()", "ENDDO"},
      {"ENDIF values don't match", "ENDIF"},
      {"NEXT i", "NEXT"},
      {"* a 'comment", ""},
      {"NOTE x", ""},
      {"@ 1,2 SAY x PICTURE '@!'", "SAY x PICTURE"},
      {"a!b#c$d@e?f{g}h", "a b c d e f g h"},
      {"f(a)[1] = arr[2][3]", "f a arr"},
      {"__x1 = _y", "__x1 _y"},
      {"\\<<lcName>> = x", ""},
      {"x = .NULL. .or. .null.", "x"},
      {"BROWSE FIELDS a:H=\"x\":R, b:V=ok(b):F:10, c :W=.F.", "BROWSE FIELDS a b ok b c"},
      {"=Form::Init(x)", "Form Init x"},
      {"WAIT[it's] + x", "WAIT x"},
      {"laArr[n] = 1", "laArr n"},
  };
  for (const Case& c : cases) EXPECT_EQ(names_of(c.text), c.names) << c.text;
}

TEST(StatementRules, AStringNeverClosedIsReported) {
  // The expected value is the mark that opened the unclosed string, or 0. A mark inside another
  // string, a comment or an output line opens nothing, and neither does the subscript bracket in
  // "arr[1".
  struct Case {
    const char* text;
    char unpaired;
  } cases[] = {
      {"? \"it's\"", 0},      {"ELSE && we can't find it", 0},
      {"SAY [Don't]", 0},     {"IF [X] $ y", 0},
      {"? \"abc", '"'},       {"? 'abc", '\''},
      {"? [abc", '['},        {"x = arr[1", 0},
      {"ENDIF don't", 0},     {"* it's", 0},
      {"? \"a\" + 'b", '\''}, {"\\ it's [<<x>>", 0},
      {"IF[Don't]$y", 0},
  };
  for (const Case& c : cases) {
    // The unclosed mark must be found even when the caller does not ask for names.
    for (bool names : {true, false}) {
      StatementReading r;
      read_statement(c.text, r, names);
      EXPECT_EQ(r.unpaired, c.unpaired) << c.text << (names ? "" : ", names not wanted");
    }
  }
}

// The indentation is counted eight bytes at a time: every length around a word of eight, and
// the bytes that differ from a blank or a TAB by one bit, must stop the count where a byte by
// byte count stops.
// A name ends at the first byte that is no letter, digit or "_", for every byte value, at every
// place of texts of every length up to a few blocks of sixteen.
TEST(StatementRules, ANameEndsAtTheFirstByteOutsideIt) {
  // Spelled out in ASCII ranges so that the expectation depends on no locale: bytes from 0x80 up
  // end a name.
  auto in_name = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  for (std::size_t length = 1; length <= 40; ++length) {
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, "aZ_9"[at % 4]);
        // The filler cycles through a lower case letter, an upper case letter, "_" and a digit,
        // all name bytes, so only the byte put in at this place can end the name. With length 20
        // and '=' at 17 the end is 17; with 'b' there it is 20.
        text[at] = char(b);
        const std::size_t want = in_name(static_cast<unsigned char>(b)) ? length : at;
        ASSERT_EQ(word_end(text, 0), want) << "byte " << b << " at " << at << " of " << length;
        // Starting on the byte itself, a byte outside a name gives back the start, an empty name.
        ASSERT_EQ(word_end(text, at), in_name(static_cast<unsigned char>(b)) ? length : at);
      }
    }
  }
}

// Bytes past a statement's end that may be read change nothing in its reading, whatever they
// are: a name, the first word and the blanks in front of it end at the text's end.
TEST(StatementRules, BytesPastTheEndChangeNothing) {
  const std::string texts[] = {
      "",
      "   ",
      "\t\t",
      "IF",
      "  ENDIF",
      "DO",
      "DO WHILE",
      "DO WHI",
      "x = 1",
      "   x",
      "OTHE",
      "m.total",
      "? 'abc",
      "a:b",
      "IF .T.",
      "laArr[1]",
      "&lcMacro",
      "ENDD",
      "PROCEDURE p",
      "x = \"a\" + y",
      "  * note",
      "NOTE",
      "\\ text",
      std::string(15, ' ') + "y",
      std::string(17, 'a'),
      std::string(33, ' '),
      "z = " + std::string(20, 'b'),
  };
  // Compares the command, the first word, the unclosed mark, the start and each name span;
  // literals are not compared, as none are asked for here. The sizes are checked first, so the
  // loop can index both lists.
  auto same = [](const StatementReading& a, const StatementReading& b) {
    if (a.command != b.command || a.first_word != b.first_word || a.unpaired != b.unpaired ||
        a.start != b.start || a.names.size() != b.names.size())
      return false;
    for (std::size_t k = 0; k < a.names.size(); ++k)
      if (a.names[k].start != b.names[k].start || a.names[k].length != b.names[k].length)
        return false;
    return true;
  };
  for (const std::string& text : texts) {
    for (bool names : {true, false}) {
      StatementReading want;
      read_statement(text, want, names);
      // Each filler would change some reading if it were taken for text: "IF" followed by "a"
      // would no longer be a keyword, and followed by "=" it would be an assignment.
      for (std::string_view filler : {"a", "Z", "_", "7", " ", "\t", "=", "[", "\"", "&", "a ",
                                      " a", "9=", "\t_", "x\"", "  ]"}) {
        std::string buffer = text;
        while (buffer.size() < text.size() + 16) buffer += filler;
        StatementReading got;
        // The view ends where the statement ends; the last argument counts the readable bytes from
        // the same start, the statement included.
        read_statement(std::string_view(buffer.data(), text.size()), got, names, buffer.size());
        EXPECT_TRUE(same(got, want)) << "[" << text << "] filled with [" << filler << "]";
        EXPECT_EQ(word_end(std::string_view(buffer.data(), text.size()), 0, buffer.size()),
                  word_end(text, 0));
      }
    }
  }
}

TEST(StatementRules, LeadingBlanksStopAtTheFirstOtherByte) {
  // Against the blank, 0x20, and the TAB, 0x09: 0x0b, 0x19, 0x08, 0x89 and ")" (0x29) are one bit
  // from the TAB, "!" and 0xa0 one bit from the blank. The NUL is built by count because a "\0"
  // literal would become an empty string.
  const std::string afters[] = {"",     "A",    ")",    ")x",   "\x29\x29", std::string(1, '\0'),
                                "\x0b", "\x19", "\xa0", "\x89", "!",        "\x08"};
  for (const char* pattern : {" ", "\t", " \t\t "}) {
    for (std::size_t length = 0; length <= 20; ++length) {
      std::string blanks;
      for (std::size_t k = 0; k < length; ++k) blanks += pattern[k % std::strlen(pattern)];
      for (const std::string& after : afters) {
        // With nothing in between, the two blanks in front of the "x" belong to the run as well,
        // hence the 2.
        EXPECT_EQ(leading_blanks(blanks + after + "  x"), length + (after.empty() ? 2 : 0))
            << length << " " << after;
        // Here the text may end within or right after the blanks, and the count must stop at that
        // end.
        EXPECT_EQ(leading_blanks(blanks + after), length);
      }
    }
  }
  StatementReading r;
  read_statement(std::string(17, '\t') + "ENDIF", r);
  EXPECT_EQ(r.command, Command::kEndIf);
}

TEST(StatementRules, LinesJoinOverTheirFinalSemicolon) {
  struct Case {
    std::vector<std::string> lines;
    // One entry for each line, since the loop below indexes it by line number.
    std::vector<bool> continued;
    std::string text;
  } cases[] = {
      {{"BROWSE ; ", "\tFOR Consol = 1"}, {true, false}, "BROWSE \tFOR Consol = 1"},
      {{"? \"abc;", "def\""}, {true, false}, "? \"abc def\""},
      {{"x = 1 &&,;\t", "y"}, {true, false}, "x = 1 &&, y"},
      {{"x = ';' + y"}, {false}, "x = ';' + y"},
      {{";", "x"}, {true, false}, " x"},
      // A "&&" comment may follow the ";": the line goes on, without the comment.
      {{"REPLACE x WITH 1 ;  && don't [", "   FOR y"}, {true, false}, "REPLACE x WITH 1    FOR y"},
      {{"x = a[1]; &&", "+ 2"}, {true, false}, "x = a[1] + 2"},
      {{"x = \"a ; && b\" + 'c ; && d'"}, {false}, "x = \"a ; && b\" + 'c ; && d'"},
      {{"x = 1 && a ; && b"}, {false}, "x = 1 && a ; && b"},
      {{"* a comment ; && ends here", "y"}, {false, false}, "* a comment ; && ends here y"},
      {{"NOTE too ; && here"}, {false}, "NOTE too ; && here"},
      {{"\\ merged ; && text"}, {false}, "\\ merged ; && text"},
      // A text-merge line is output as it stands, its ";" too.
      {{"  \\DEFINE WINDOW w ;", "IF x"}, {false, false}, "  \\DEFINE WINDOW w ; IF x"},
  };
  for (const Case& c : cases) {
    std::string text;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(continues(c.lines[i]), c.continued[i]) << c.lines[i];
      // Lines are joined by one blank, in place of the ";" and the blanks around it, while the
      // next line keeps its own indentation: "WITH 1 ;" and "   FOR y" give four blanks. The last
      // argument marks the first line, which gets no blank in front.
      join_line(text, c.lines[i], i == 0);
    }
    EXPECT_EQ(text, c.text);
  }
  // The closing word follows the keyword rules: either case, four letters or more, behind blanks,
  // with a comment allowed after it, but only as the first word of the line.
  EXPECT_TRUE(ends_text_block("  endt"));
  EXPECT_TRUE(ends_text_block("ENDTEXT && done"));
  EXPECT_FALSE(ends_text_block("END"));
  EXPECT_FALSE(ends_text_block("x ENDTEXT"));
}

}  // namespace
}  // namespace scrivlox
