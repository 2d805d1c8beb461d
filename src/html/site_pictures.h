// The pictures of the calls: one of each file's calls and one of each routine's callers and
// callees, drawn by Graphviz and written beside the pages. Graphviz runs on every processor,
// each run drawing several pictures together (up to kBoxesPerRun boxes, or one bigger picture
// alone), so that the number of runs does not follow the number of routines; each run within
// the settings' limits. Where a file has no picture a note (markup) says why; a routine that
// calls and is called by nothing has neither picture nor note.
#pragma once

#include <string>
#include <vector>

#include "html/site_links.h"
#include "html/site_output.h"

namespace scrivlox {

// The boxes one run of Graphviz draws at most, over its pictures together.
inline constexpr std::size_t kBoxesPerRun = 600;

struct SitePictures {
  std::vector<std::string> files;  // by file: the picture's name, or "" with a note
  std::vector<std::string> notes;
  // By routine: the markup of its picture or of the note that says why it has none; "" where
  // it has no calls, or where no picture could be drawn at all (the file's note says why).
  std::vector<std::string> routines;
};

// The picture of a page: its name with ".svg" for ".html".
std::string picture_name(const std::string& page);
// The picture of the k-th routine of a page's file (its main program first): "main.prg@3.svg"
// beside "main.prg.html". No page name holds an "@", so no two names of the site meet.
std::string routine_picture_name(const std::string& page, std::size_t k);

SitePictures draw_pictures(const SiteLinks& links, SiteOutput& out);

}  // namespace scrivlox
