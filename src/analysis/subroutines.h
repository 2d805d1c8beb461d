// Subroutine boundaries: the main program of each top-level file and every PROCEDURE or
// FUNCTION. Closing one reports the structures left open in it and prints its local
// cross-references; a PROCEDURE or FUNCTION statement then opens the next on a page of its own.
#pragma once

#include <string>

#include "analysis/analysis_context.h"

namespace scrivlox {

void close_subroutine(AnalysisContext& ctx);
void start_subroutine(AnalysisContext& ctx, const std::string& text, const std::string& first_word);
void end_of_file(AnalysisContext& ctx);

// The subroutine name of a PROCEDURE or FUNCTION statement.
std::string subroutine_name_of(const std::string& text, const std::string& first_word);

}  // namespace scrivlox
