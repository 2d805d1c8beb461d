// The cross-reference reports: per subroutine, each variable or keyword with the listing
// lines that use it; for the whole run, each with the subroutines that use it.
#pragma once

#include "run/run_context.h"

namespace scrivlox {

class XrefStore;
struct KeywordTable;

void print_xref(RunContext& ctx, XrefStore& store, const KeywordTable& keywords, ReportKind kind);

}  // namespace scrivlox
