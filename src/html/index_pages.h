// The index of the site (index.html: the files with their problems, the routines in the
// reports' order, the program-wide cross-references, the messages of the run) and the pages
// its lists continue on when they are long (files-2.html, routines-2.html, vars-2.html, ...).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "html/az_pages.h"
#include "html/global_names.h"
#include "html/site_links.h"

namespace scrivlox {

struct IndexPages {
  IndexPages(const SiteLinks& links, const GlobalNames& names, const AzPages& az);

  // How many pages each list takes (1 for the index alone).
  std::size_t file_pages() const;
  std::size_t routine_pages() const;

  void render_index(std::string& b) const;
  // Page `chunk` (2 or more) of the list named by `stem`: "files", "routines", "vars", "keys".
  void render_list_page(std::string& b, const std::string& stem, std::size_t chunk) const;

 private:
  // What a list page shows: the list, the page and the range of its entries.
  std::string list_title(const std::string& stem, std::size_t chunk) const;
  void list_nav(std::string& b, const std::string& stem, const std::string& anchor,
                std::size_t chunk, std::size_t count) const;
  void files_list(std::string& b, std::size_t chunk) const;
  void routines_list(std::string& b, std::size_t chunk) const;
  void names_section(std::string& b, bool keywords, std::size_t chunk) const;

  const SiteLinks& links_;
  const GlobalNames& names_;
  const AzPages& az_;
  std::vector<uint32_t> routine_order_;  // the routines in the reports' order
  std::vector<uint32_t> file_order_;     // the files by folder, in the run's order within one
};

}  // namespace scrivlox
