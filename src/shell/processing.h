// One processing run: the work store, the documentation output, each source file in turn
// (the input file or every entry of a MAK list), the global reports and the table of contents.
#pragma once

#include <string>
#include <vector>

#include "shell/context.h"

namespace scrivlox {

inline constexpr const char* kWorkFileName = "tavrel.var";

// From the menu a run ends with "Processing Completed"; a batch run ends silently.
enum class RunMode { kBatch, kMenu };

void run_processing(Context& ctx, RunMode mode);

// The alerts of a source that cannot be read and of one that looks binary, as a run shows
// them; the answer is the button taken. The check mode that reads its sources into models
// reports them so too.
int missing_source_alert(Context& ctx, const std::string& name, const std::string& b1 = "",
                         const std::string& b2 = "");
int binary_source_alert(Context& ctx, const std::string& name, const std::string& b1 = "",
                        const std::string& b2 = "");

// The entries of the MAK list `list`, each named as a run of the list opens it (an entry
// without a folder is found through the source path); false when the list cannot be opened.
bool mak_entries(const Context& ctx, const std::string& list, std::vector<std::string>& entries);

}  // namespace scrivlox
