// Writes the documentation site of a run from its model: index.html (the table of contents: the
// files with their problems, the routines, the program-wide cross-references), one page per
// source file (its lines with ids L<n>, the INCLUDE files inline, the messages, the routines
// with their local cross-references and calls, the picture of its calls), style.css and the
// pictures. Pages are plain files that work offline and without a script.
//
// No page grows without bound: a file's page holds that file only, and the lists of the index
// continue on pages of their own (files-2.html, ...) when they are long. The pictures are drawn
// by Graphviz, all at once in parallel, each within a time limit; a file with too many routines
// or calls gets its call lists without a picture, and where Graphviz cannot be run the page says
// that its picture is missing. Nothing else depends on it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "html/site_model.h"
#include "platform/child_process.h"

namespace scrivlox {

class CodePage;

struct SiteSettings {
  std::string directory;
  std::string title;  // what the site documents: the run's input, as named
  // What the index says of the run: when, by which version, with which settings (label, value).
  std::vector<std::pair<std::string, std::string>> about;
  bool local_vars = false;
  bool local_keys = false;
  bool global_vars = false;
  bool global_keys = false;
  std::string dot_program = "dot";                // "" draws no pictures
  ChildLimits picture_limits{0, 20000, 8 << 20};  // parallel 0: as many as `threads`
  // The threads that read the sources, lay out and write the pages (-j): 0 for one a processor.
  int threads = 0;
  // Files the site must never replace (the sources and what they include).
  std::vector<std::string> protected_files;
};

// Limits that keep pages and pictures bounded.
inline constexpr std::size_t kFilesPerPage = 500;
inline constexpr std::size_t kRoutinesPerPage = 1000;
inline constexpr std::size_t kUsesPerPage = 5000;
inline constexpr std::size_t kProblemLinks = 10;
inline constexpr std::size_t kCallersShown = 200;
inline constexpr std::size_t kRunMessagesShown = 1000;
inline constexpr std::size_t kMaxPictureBoxes = 150;
inline constexpr std::size_t kMaxPictureArrows = 600;

// The threads the settings give: `threads`, or one a processor.
unsigned site_threads(const SiteSettings& settings);

// Writes the site; false with the reason when a file of it could not be written.
bool write_site(const Site& site, CodePage& code_page, const SiteSettings& settings,
                std::string& error);

}  // namespace scrivlox
