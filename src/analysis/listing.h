// The listing line: two blanks, the line number in four places, three blanks, the structure
// prefix and the statement text; a statement longer than the line is wrapped, its
// continuation lines starting in the column of its first character. Also the indented copy,
// which gets every statement of the top-level file behind the structure indentation.
#pragma once

#include <string>

#include "shell/context.h"

namespace scrivlox {

// The line-number field, written before the statement tracker runs; the line stays open.
void write_number_field(Context& ctx);

// Writes the statement once: its listing line(s) and its line in the indented copy.
void print_statement(Context& ctx, const std::string& text);

}  // namespace scrivlox
