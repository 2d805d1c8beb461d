// The table of contents: every subroutine of the run by name, with its file and the page on
// which its listing begins.
#pragma once

#include "shell/context.h"

namespace scrivlox {

void print_contents(Context& ctx);

}  // namespace scrivlox
