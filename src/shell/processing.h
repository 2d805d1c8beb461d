// One processing run: the work store, the documentation output, each source file in turn
// (the input file or every entry of a MAK list), the global reports and the table of contents.
#pragma once

#include "shell/context.h"

namespace scrivlox {

inline constexpr const char* kWorkFileName = "tavrel.var";

// Mode 1 from the menu (ends with "Processing Completed"), 0 in batch mode.
void run_processing(Context& ctx, int mode);

}  // namespace scrivlox
