// The pictures of calls as Graphviz graphs. A file's picture: a box per routine of the file, a
// dashed box per routine of another file that it calls, an arrow per caller and callee (however
// often the call is made). A routine's picture: the routine, its callers and their callers to
// the left, its callees and theirs to the right, a dashed box for a routine of another file and
// a dashed arrow for a call that one of several routines may answer. Every box links to the
// routine's line. Labels are escaped for DOT.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "html/site_model.h"

namespace scrivlox {

struct CallGraph {
  std::string dot;
  std::size_t boxes = 0;
  std::size_t arrows = 0;
  bool too_large = false;  // a routine's picture past the limits: no dot text then
};

// label(r) is the UTF-8 name of routine r, href(r) the link to it from the picture's page and
// file_label(f) the UTF-8 name of file f under another file's routine; call_name(c) is the
// UTF-8 name call c calls, call_href(c) the link to its line.
struct GraphText {
  std::function<std::string(uint32_t)> label;
  std::function<std::string(uint32_t)> href;
  std::function<std::string(uint32_t)> file_label;
  std::function<std::string(uint32_t)> call_name;
  std::function<std::string(uint32_t)> call_href;
};

CallGraph call_graph(const Site& site, uint32_t file, const GraphText& text);

// Who calls each routine and what it calls: call ids into Site::calls, by routine.
struct CallLists {
  std::vector<std::vector<uint32_t>> callers;  // every call that may reach it
  std::vector<std::vector<uint32_t>> callees;  // every call it makes (none of SET PROCEDURE)
};
CallLists call_lists(const Site& site);

// The picture of routine r's calls, `levels` each way. A picture of more than max_boxes boxes
// or max_arrows arrows stops being gathered: it comes back too_large, with what it had found.
CallGraph routine_graph(const Site& site, const CallLists& lists, uint32_t r, int levels,
                        std::size_t max_boxes, std::size_t max_arrows, const GraphText& text);

}  // namespace scrivlox
