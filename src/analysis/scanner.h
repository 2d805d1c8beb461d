// The statement scanner: splits a statement into tokens and records each as a symbol
// reference, finds the first word, starts a new subroutine at a PROCEDURE or FUNCTION
// statement and reports unpaired quotation marks.
#pragma once

#include <string>

#include "analysis/analysis_context.h"

namespace scrivlox {

// first_word (upper case) and first_letter are results; the caller empties both first.
void scan_statement(AnalysisContext& ctx, const std::string& text, std::string& first_word,
                    std::string& first_letter);

}  // namespace scrivlox
