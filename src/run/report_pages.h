// Report pages: every page of the documentation begins with a heading of five lines (two
// empty lines, the heading line built from the page header pattern, two empty lines); every
// page after the first begins with a line holding only a form feed. The run decides where
// pages start and what their headings say; the writers lay them out.
#pragma once

#include <string>

#include "run/run_context.h"

namespace scrivlox {

// Ends the current page and has the writers start the next one (with documentation output).
void new_page(RunContext& ctx);

// Counts the next page and says what starts it, for a writer that places it itself (a report
// line that a page break precedes).
PageStart next_page(RunContext& ctx);

// The heading line for the current page: the header pattern with \D \T \N \S \P expanded.
std::string heading_line(RunContext& ctx, const std::string& pattern);

}  // namespace scrivlox
