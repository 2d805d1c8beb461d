// The line loop under the language's statement rules. Physical lines are joined into
// statements first (a final ";" continues a line; an empty line ends a statement), and each
// statement is scanned and tracked once, at its first line. Every non-empty line is still
// listed under its own number, all lines of a statement with the marks of its first; lines
// inside a TEXT block are listed with the block's marks and otherwise left alone.
//
// The indented copy has one line for every source line, with its own line end; only the
// leading blanks and TABs change, continued lines keep their offset from the first line, TEXT
// lines and everything from a Ctrl-Z on are copied as they are.
#pragma once

#include "analysis/analysis_context.h"
#include "platform/dos.h"

namespace scrivlox {

// Reads the rest of `in` (the channel of include level `level`) under the language's rules.
void process_language_lines(AnalysisContext& ctx, InputFile& in, int level);

}  // namespace scrivlox
