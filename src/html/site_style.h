// The style sheet of the site (style.css), the one file every page links.
#pragma once

namespace scrivlox {

extern const char* const kSiteStyle;

}  // namespace scrivlox
