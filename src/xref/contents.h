// The table of contents: every subroutine of the run by name, with its file and the page on
// which its listing begins.
#pragma once

#include "run/run_context.h"

namespace scrivlox {

class XrefStore;

// Without a store only the heading is written.
void print_contents(RunContext& ctx, XrefStore* store);

}  // namespace scrivlox
