// The statement scanner: splits a statement into tokens and records each as a symbol
// reference, finds the first word, starts a new subroutine at a PROCEDURE or FUNCTION
// statement and reports unpaired quotation marks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_context.h"
#include "analysis/statement_rules.h"

namespace scrivlox {

// Where tokens end in a text of at most kTokenEndWords * 64 bytes: bit k of word k / 64 is set
// for each byte that ends a token (a delimiter or a quotation mark). Longer texts are not marked.
// readable is how many bytes from text.data() may be read, when that is more than the text (a
// string's capacity and the NUL behind it): the last short block is then read where it stands.
constexpr std::size_t kTokenEndWords = 16;
void find_token_ends(std::string_view text, uint64_t (&bits)[kTokenEndWords],
                     std::size_t readable = 0);
// The byte ends a token.
bool ends_token(unsigned char c);

// first_word (upper case) is a result; the caller empties it first. Its first byte is the
// statement's first letter.
void scan_statement(AnalysisContext& ctx, const std::string& text, std::string& first_word);

// What scan_statement meets in a statement (the text as form_statement makes it), as a pure
// function for the model: every token, the first word, whether a subroutine starts and after
// how many tokens and unpaired quotation marks, and each quotation mark left unpaired (the byte
// the scanner took for it and its place), in the order the scanner meets them.
struct LinesReading {
  struct Quote {
    uint32_t at;
    char mark;
  };
  std::string first_word;
  uint32_t first_word_at = 0;
  std::vector<NameSpan> tokens;
  std::vector<Quote> unpaired;
  bool subroutine = false;
  std::size_t tokens_before_subroutine = 0;
  std::size_t quotes_before_subroutine = 0;
};
void read_lines_statement(const std::string& text, LinesReading& out);

}  // namespace scrivlox
