// The cross-reference reports: per subroutine, each variable or keyword with the listing
// lines that use it; for the whole run, each with the subroutines that use it.
#pragma once

#include "shell/context.h"

namespace scrivlox {

constexpr int kLocalVariables = 1;
constexpr int kLocalKeywords = 2;
constexpr int kGlobalVariables = 3;
constexpr int kGlobalKeywords = 4;

void print_xref(Context& ctx, int kind);

}  // namespace scrivlox
