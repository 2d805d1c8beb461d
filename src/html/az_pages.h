// The A-to-Z pages: every routine, file and program-wide name of the site by its first letter
// (az-a.html ... az-z.html, az-_.html for the rest), a letter with many entries over several
// pages (az-a-2.html, ...), each page labelled with the range it holds and every page led by
// the letters. They serve where the search's script does not run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "html/global_names.h"
#include "html/site_links.h"

namespace scrivlox {

inline constexpr std::size_t kAzPerPage = 2000;

struct AzEntry {
  std::string key;  // upper case, for the order
  char kind;        // r routine, f file, v variable, k keyword
  uint32_t id;      // routine, file or program-wide name
};

struct AzPage {
  std::string name;      // az-a.html, az-a-2.html, ...
  char letter;           // 'A'..'Z' or '_'
  std::size_t from, to;  // entries [from, to) of AzPages::entries
};

struct AzPages {
  std::vector<AzEntry> entries;  // in order
  std::vector<AzPage> pages;
};

AzPages plan_az_pages(const SiteLinks& links, const GlobalNames& names);

// The row of letters, each linking its first page (a letter without entries shows plain).
void append_az_letters(std::string& b, const AzPages& az);

void render_az_page(std::string& b, const SiteLinks& links, const GlobalNames& names,
                    const AzPages& az, std::size_t page);

}  // namespace scrivlox
