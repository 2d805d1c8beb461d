// The picture of one file's calls as a Graphviz graph: a box per routine of the file, a dashed
// box per routine of another file that it calls, an arrow per caller and callee (however often
// the call is made). Every box links to the routine's line. Labels are escaped for DOT.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "html/site_model.h"

namespace scrivlox {

struct CallGraph {
  std::string dot;
  std::size_t boxes = 0;
  std::size_t arrows = 0;
};

// label(r) is the UTF-8 name of routine r, href(r) the link to it from the file's page and
// file_label(f) the UTF-8 name of file f under another file's routine.
CallGraph call_graph(const Site& site, uint32_t file,
                     const std::function<std::string(uint32_t)>& label,
                     const std::function<std::string(uint32_t)>& href,
                     const std::function<std::string(uint32_t)>& file_label);

}  // namespace scrivlox
