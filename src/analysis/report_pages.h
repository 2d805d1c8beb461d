// Report pages: every page of the documentation begins with a heading of five lines (two
// empty lines, the heading line built from the page header pattern, two empty lines); every
// page after the first begins with a line holding only a form feed.
#pragma once

#include <string>

#include "shell/context.h"

namespace scrivlox {

inline constexpr const char* kLineEnd = "\r\n";
constexpr int kPageHeadingLines = 5;

// Ends the current page and writes the heading of the next one.
void new_page(Context& ctx);

// The heading line for the current page: the header pattern with \D \T \N \S \P expanded.
std::string heading_line(const Context& ctx, const std::string& pattern);

inline void doc_line_end(Context& ctx) { ctx.run.doc_out.write(kLineEnd, 2); }

}  // namespace scrivlox
