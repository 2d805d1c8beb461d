// INCLUDE files: a line whose first word is INCLUDE names a file between single quotes after
// a "$"; with INCLUDE processing and documentation output on, that file is analysed in place,
// its lines marked "## ", nested up to ten files deep.
#pragma once

#include <string>
#include <string_view>

#include "analysis/analysis_context.h"

namespace scrivlox {

// Where the name an INCLUDE statement's text holds stands: between the single quotes after the
// first "$", blanks trimmed. False when the text names none.
bool find_included_name(std::string_view text, std::size_t& start, std::size_t& length);

// The file an INCLUDE statement names, or "" when it names none.
std::string included_name(const AnalysisContext& ctx, const std::string& text);

// Follows an INCLUDE statement's file. One that cannot be found or read is reported to the
// observer as a problem at its name; `leading` is the count of bytes before `text` on its
// physical line, for the column.
void include_test(AnalysisContext& ctx, const std::string& text, const std::string& first_word,
                  std::size_t leading = 0);
void include_file(AnalysisContext& ctx, const std::string& name);

}  // namespace scrivlox
