// The statement scanner: splits a statement into tokens and records each as a symbol
// reference, finds the first word, starts a new subroutine at a PROCEDURE or FUNCTION
// statement and reports unpaired quotation marks.
#pragma once

#include <string>

#include "analysis/analysis_context.h"

namespace scrivlox {

// first_word (upper case) is a result; the caller empties it first. Its first byte is the
// statement's first letter.
void scan_statement(AnalysisContext& ctx, const std::string& text, std::string& first_word);

}  // namespace scrivlox
