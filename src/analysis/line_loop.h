// The line loop: reads the current input channel line by line and, for each line, forms the
// statement, has it scanned, breaks the page when it is full, writes the line-number field,
// has the structure tracker write it, advances the counters and processes INCLUDE files.
#pragma once

#include <string>
#include <string_view>

#include "analysis/analysis_context.h"

namespace scrivlox {

void process_lines(AnalysisContext& ctx);

// The statement text of a line: TABs turned into blanks, blanks trimmed at both ends, one
// blank appended. general_path takes the byte-by-byte reference of the shortcuts.
void form_statement(std::string_view line, std::string& text, bool general_path = false);

}  // namespace scrivlox
