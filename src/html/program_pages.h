// The pages of the whole program: calls.html (a call tree from each main program, each routine
// expanded once with <details>, repeats and cycles marked), uncalled.html (the routines
// nothing calls, by file) and unresolved.html (the calls that reach nothing in the run, by
// target). All of them stand in the site's own directory.
#pragma once

#include <string>

#include "html/site_links.h"

namespace scrivlox {

inline constexpr const char* kTreePage = "calls.html";
inline constexpr const char* kUncalledPage = "uncalled.html";
inline constexpr const char* kUnresolvedPage = "unresolved.html";

void render_call_trees(std::string& b, const SiteLinks& links);
void render_uncalled(std::string& b, const SiteLinks& links);
void render_unresolved(std::string& b, const SiteLinks& links);

}  // namespace scrivlox
