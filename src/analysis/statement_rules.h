// The language's statement rules, as pure functions over bytes: when a physical line continues
// on the next, what a statement's first word makes of it (a structure keyword, possibly
// shortened; an assignment; a comment; the start of a subroutine), where its strings and
// comments are, and which names it refers to. The line loop of the language mode joins the
// lines, asks these functions, and does the listing, tracking and recording itself.
//
// A statement's text is the join of its physical lines (see join_line), so strings and
// comments run over continued lines as the language reads them. Nothing here allocates per
// call once the result's vectors have grown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scrivlox {

// What a statement does, as far as the structures and subroutines care.
enum class Command : uint8_t {
  kPlain,
  kComment,     // "*" first, or NOTE: all of it is a comment
  kOutput,      // "\" or "\\" first: a line of text-merge output, printed as it stands
  kAssignment,  // a first word followed by "=", or directly by a subscript and "="
  kSubroutine,  // PROCEDURE or FUNCTION (PROC, FUNC, ...)
  kDoWhile,
  kDoCase,
  kEndDo,
  kCase,
  kOtherwise,
  kEndCase,
  kFor,
  kEndFor,
  kNext,  // closes a FOR as ENDFOR does
  kIf,
  kElse,
  kEndIf,
  kScan,
  kEndScan,
  kText,
  kEndText,
  // The preprocessor's #IF (#IFDEF, #IFNDEF), #ELSE (#ELIF) and #ENDIF: the compiler reads one
  // of the branches, so each branch's structures are read from the state the #IF found.
  kHashIf,
  kHashElse,
  kHashEndIf,
};

// A name of the statement: its place in the statement's text.
struct NameSpan {
  uint32_t start;
  uint32_t length;
};

// A string (its quotation marks included) or a comment of the statement: its place in the
// statement's text.
struct LiteralSpan {
  uint32_t start;
  uint32_t length;
  bool comment;  // a comment ("*", NOTE, "&&", the rest after a closer); else a string
};

struct StatementReading {
  // Set by the caller: literals are filled as well. A text-merge line is one string.
  bool literals_wanted = false;
  Command command = Command::kPlain;
  std::string first_word;       // upper case; the leading run of letters, digits and "_"
  std::vector<NameSpan> names;  // in the order met; none from comments and strings
  char unpaired = 0;            // '"', '\'' or '[' of a string that is never closed
  uint32_t unpaired_at = 0;     // where that mark stands in the statement's text
  // With literals_wanted: the strings and the comment, in order; an unclosed string runs to
  // the statement's end.
  std::vector<LiteralSpan> literals;
  uint32_t start = 0;  // the blanks and TABs in front of the first word
  // A subroutine: where its PROCEDURE or FUNCTION stands, behind the PROTECTED or HIDDEN of a
  // class's method (else at start).
  uint32_t routine_at = 0;
};

// Where the ";" stands that makes a physical line go on in the next one, or npos: the line's
// last byte other than blanks and TABs, or the last before a "&&" comment that follows it
// (x = a + ; && why), as the language reads it since its later versions; code that the earlier
// ones read could not end so. A "*" or NOTE line ends only with the ";" itself, and a
// text-merge line ("\" or "\\" first) never goes on. With comment, where that "&&" stands
// (npos for none).
// A line known to hold no "&" (may_hold_ampersand false) is looked at for its final ";" only.
std::size_t continuation_at(std::string_view line, std::size_t* comment = nullptr,
                            bool may_hold_ampersand = true);

// Whether a physical line goes on in the next one (see continuation_at). Most lines end with
// no ";" and hold no "&": they are told here, without a call.
inline bool continues(std::string_view line, bool may_hold_ampersand = true) {
  std::size_t end = line.size();
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  if (!may_hold_ampersand && (end == 0 || line[end - 1] != ';')) return false;
  return continuation_at(line, nullptr, may_hold_ampersand) != std::string_view::npos;
}

// The end of the name that starts at i: the first place from i on that holds no letter, digit
// or "_", or the text's size.
std::size_t word_end(std::string_view s, std::size_t i);
// The same, where the first readable bytes from the text's start may be read (readable at
// least its size), so that the bytes are looked at in blocks of sixteen that run past its end.
std::size_t word_end(std::string_view s, std::size_t i, std::size_t readable);

// The number of blanks and TABs a line or statement begins with.
std::size_t leading_blanks(std::string_view text);

// Appends a physical line to a statement's text: a continued line without its ";", the blanks
// and TABs before it and a comment after it, and one blank between two lines.
void join_line(std::string& text, std::string_view line, bool first);

// The upper-case first word of a text (after its leading blanks and TABs).
std::string_view first_word_of(std::string_view text, std::string& buffer);

// Whether a word (upper case) is the keyword or a shortening of it to four letters or more.
bool is_shortening(std::string_view word, std::string_view keyword);

// Whether a physical line inside a TEXT block ends it: its first word is ENDTEXT (or ENDT...).
bool ends_text_block(std::string_view line);

// Reads a statement's text: its command, its names (unless names is false) and an unclosed
// string. After a closer (ENDDO, ENDIF, ENDFOR, ENDSCAN, ENDCASE, ENDTEXT, NEXT) the rest is
// a comment. The first readable bytes from the text's start may be read, when more than its
// size (its string's buffer, the read buffer of its file): the text is then looked at in
// blocks of sixteen bytes that run past its end.
void read_statement(std::string_view text, StatementReading& out, bool names = true,
                    std::size_t readable = 0);

// Whether a command closes a structure.
bool is_closer(Command c);

}  // namespace scrivlox
