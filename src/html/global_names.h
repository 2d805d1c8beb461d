// The program-wide cross-references: every name of the run with the lines that use it, in the
// reports' order, and their lists split into pages of kUsesPerPage uses (a name with more uses
// than a page has room for goes on over the following pages).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "html/name_index.h"
#include "html/site_links.h"

namespace scrivlox {

// A program-wide name and the run-order range of its uses.
struct GlobalName {
  std::string_view name;
  bool keyword = false;
  uint32_t count = 0;
  uint32_t first_use = 0;
  uint32_t chunk = 0;  // the list page where its entry starts
  uint32_t order = 0;  // its place in its list
  std::string id;      // of its entry: v-<name> or k-<name>
};

// A run of one name's uses on one page of its list.
struct Piece {
  uint32_t name;
  uint32_t from, to;
};

using LineRef = uint64_t;  // file << 32 | line

struct GlobalNames {
  explicit GlobalNames(bool fold) : index(name_index(fold)) {}

  std::vector<GlobalName> names;
  NameIndex index;            // empty when no program-wide list is asked for
  std::vector<LineRef> uses;  // each name's uses together, in run order
  std::vector<uint32_t> var_names, key_names;
  std::vector<std::vector<Piece>> var_pages, key_pages;

  std::size_t pages(bool keywords) const { return (keywords ? key_pages : var_pages).size(); }
  std::string href(uint32_t g) const;
};

// Reads every name of the run (when a program-wide list is asked for).
void collect_global_names(const SiteLinks& links, GlobalNames& out);

// The entries of one page of a program-wide list.
void global_list(std::string& b, const SiteLinks& links, const GlobalNames& g, bool keywords,
                 std::size_t chunk);

}  // namespace scrivlox
