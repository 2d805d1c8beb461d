// The pictures of the files' calls: drawn by Graphviz, all at once in parallel and each within
// the settings' limits, written beside the pages; where a file has no picture, a note (markup)
// says why.
#pragma once

#include <string>
#include <vector>

#include "html/site_links.h"
#include "html/site_output.h"

namespace scrivlox {

struct SitePictures {
  std::vector<std::string> files;  // by file: the picture's name, or "" with a note
  std::vector<std::string> notes;
};

// The picture of a page: its name with ".svg" for ".html".
std::string picture_name(const std::string& page);

SitePictures draw_pictures(const SiteLinks& links, SiteOutput& out);

}  // namespace scrivlox
