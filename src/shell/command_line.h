// The DOS form of the command line: "/" + designator + value tokens applied in order, the
// batch marker, and the syntax text of "/?".
#pragma once

#include <cstdio>
#include <string>

#include "shell/context.h"

namespace scrivlox {

inline constexpr const char* kBatchMarker = "###RUN PROGRAM###";

// The 23 lines of the syntax text, each followed by a line end.
std::string syntax_text();

// Applies the tokens of ctx.command_tail to ctx.opt; replaces the tail with the batch marker
// when /G is among them. Reads a configuration file for /C.
void parse_command_line(Context& ctx);

// Whether the arguments are a DOS-form tail: the first begins with "/" and a letter or "?"
// and is not the name of an existing file or directory.
bool is_dos_form(int argc, char** argv);

}  // namespace scrivlox
