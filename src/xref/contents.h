// The table of contents: every subroutine of the run by name, with its file and the page on
// which its listing begins; after them, when a run writes them, the reports that follow the
// contents, each with its first page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/run_context.h"

namespace scrivlox {

class XrefStore;

struct ContentsMore {
  std::string title;  // 20 characters at most
  int32_t page = 0;
};

// Without a store only the heading is written (and the entries of `more`).
void print_contents(RunContext& ctx, XrefStore* store, const std::vector<ContentsMore>& more = {});

// The pages print_contents will take, from a new page on.
int32_t contents_pages(RunContext& ctx, XrefStore* store, std::size_t more);

}  // namespace scrivlox
