// The control-structure tracker: recognises FOR, DO WHILE, DO CASE, IF, SCAN and TEXT with
// their branches and ends from a statement's first word, keeps the stack of open structures
// and the two indentation texts (the listing's marker prefix and the indented copy's
// blanks), writes each statement once, and a message for a statement that does not fit the
// innermost open structure.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/analysis_context.h"

namespace scrivlox {

// The label of an open structure of the given kind code, as the open-structure lines show it.
const char* structure_label(char kind);

// Where the current line is: its file and physical line, for the problem reports.
const std::string& current_file(const AnalysisContext& ctx);
int32_t current_physical_line(const AnalysisContext& ctx);

// case_number is the running CASE number of the innermost DO CASE, kept per pass of the line
// loop. copy_text, when given, is what the indented copy gets instead of text.
void track_statement(AnalysisContext& ctx, const std::string& text, const std::string& first_word,
                     const std::string& first_letter, int32_t& case_number,
                     const std::string* copy_text = nullptr);

}  // namespace scrivlox
