// INCLUDE files: a line whose first word is INCLUDE names a file between single quotes after
// a "$"; with INCLUDE processing and documentation output on, that file is analysed in place,
// its lines marked "## ", nested up to ten files deep.
#pragma once

#include <string>

#include "analysis/analysis_context.h"

namespace scrivlox {

// The file an INCLUDE statement names, or "" when it names none.
std::string included_name(const AnalysisContext& ctx, const std::string& text);

void include_test(AnalysisContext& ctx, const std::string& text, const std::string& first_word);
void include_file(AnalysisContext& ctx, const std::string& name);

}  // namespace scrivlox
