// The listing line: two blanks, the line number in four places, three blanks, the structure
// prefix and the statement text; a statement longer than the line is wrapped, its
// continuation lines starting in the column of its first character (the text writer does the
// wrapping; the page counts the lines it takes). Also the indented copy, which gets every
// statement of the top-level file behind the structure indentation.
#pragma once

#include <string>
#include <string_view>

#include "analysis/analysis_context.h"

namespace scrivlox {

// One listing line of the given physical line and number, behind the structure marks; the
// statement writers of the language's rules give each line of a statement its own.
void print_listing_line(AnalysisContext& ctx, int32_t physical_line, int32_t number,
                        const std::string& text);

// One listing line written by the paged text writer, the only writer, from where its text
// lies: the text as the listing shows it (no TAB, blanks trimmed), and a blank behind it when
// add_blank is set.
void list_trimmed(AnalysisContext& ctx, TextDocWriter& writer, int32_t number,
                  std::string_view text, bool add_blank);

// Writes the statement once: its listing line(s) and its line in the indented copy, which
// holds copy_text instead where one is given.
void print_statement(AnalysisContext& ctx, const std::string& text,
                     const std::string* copy_text = nullptr);

}  // namespace scrivlox
