// The site's search: a box on every page and the one script of the site (search.js), which
// reads the index written beside the pages (search-data.js: every routine, file and
// program-wide name with the address of its page) when the box is first used, and finds
// entries by the prefix of their names and then by a subsequence of them ("cmnu" finds
// CustMenu), letter case ignored. Hits are built as text, never as markup. "?q=word" in a
// page's address fills the box. Without the script the pages and their lists serve as before.
#pragma once

#include <string>

#include "html/global_names.h"
#include "html/site_links.h"

namespace scrivlox {

inline constexpr const char* kSearchScript = "search.js";
inline constexpr const char* kSearchData = "search-data.js";

// The text of search.js.
extern const char* const kSearchScriptText;

// The text of search-data.js for this site.
std::string search_data(const SiteLinks& links, const GlobalNames& names);

// The search box and its script, for a page whose way to the site's directory is `root`.
void append_search_box(std::string& b, const std::string& root);

}  // namespace scrivlox
