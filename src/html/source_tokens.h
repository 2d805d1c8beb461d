// The names of a source line and the calls it makes, found in the line's own bytes so that a
// page can link them where they stand.
//
// Names follow the cross-reference scanner: a line whose first character is "*" has none; names
// end at the scanner's delimiters (and at a TAB, which the listing shows as a blank); a quoted
// text is skipped up to its closing quote, while a quote without one is only a delimiter.
//
// Calls are "DO name" (not DO WHILE or DO CASE; a directory and extension are dropped from the
// name), also behind ON ERROR and the like, and "name(" anywhere in the statement, outside quoted
// texts and before a "&&" comment. The PROCEDURE or FUNCTION statement itself calls nothing.
// Whether a name is a routine of the run is decided later; here it is only a candidate.
//
// These are the lines' rules, each line alone; under the language's rules the pages read a line
// as a part of its statement (line_tokens.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scrivlox {

struct TokenSpan {
  uint32_t start = 0;  // byte offset in the line
  uint32_t size = 0;
};

// Every name of the line that begins with a letter, in order.
void find_names(std::string_view line, std::vector<TokenSpan>& names);

struct CallCandidate {
  TokenSpan span;    // where the called name stands in the line
  std::string name;  // upper case, as routines are matched
};

void find_calls(std::string_view line, std::vector<CallCandidate>& calls);

// Whether a first word (upper case) opens a routine: four or more letters of PROCEDURE or
// FUNCTION, as the scanner takes them.
bool is_routine_word(std::string_view word);

}  // namespace scrivlox
