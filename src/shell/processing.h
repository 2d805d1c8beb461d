// One processing run: the work store, the documentation output, each source file in turn
// (the input file or every entry of a MAK list), the global reports and the table of contents.
#pragma once

#include "shell/context.h"

namespace scrivlox {

inline constexpr const char* kWorkFileName = "tavrel.var";

// From the menu a run ends with "Processing Completed"; a batch run ends silently.
enum class RunMode { kBatch, kMenu };

void run_processing(Context& ctx, RunMode mode);

}  // namespace scrivlox
