// A file's calls as a Graphviz graph.
#include "html/call_graph.h"

#include <set>
#include <utility>

#include "html/html_text.h"

namespace scrivlox {

CallGraph call_graph(const Site& site, uint32_t file,
                     const std::function<std::string(uint32_t)>& label,
                     const std::function<std::string(uint32_t)>& href,
                     const std::function<std::string(uint32_t)>& file_label) {
  const SiteFile& f = site.files[file];
  std::set<std::pair<uint32_t, uint32_t>> arrows;
  std::set<uint32_t> others;
  for (uint32_t c : f.calls) {
    const CallSite& call = site.calls[c];
    if (call.caller == kNoRoutine || call.link != CallLink::kOne || call.set_procedure) continue;
    arrows.insert({call.caller, call.callee});
    if (site.routines[call.callee].file != file) others.insert(call.callee);
  }
  CallGraph g;
  std::string& d = g.dot;
  d = "digraph calls {\n"
      "  graph [rankdir=LR, fontname=\"DejaVu Sans\", fontsize=10];\n"
      "  node [shape=box, fontname=\"DejaVu Sans\", fontsize=10, style=filled, "
      "fillcolor=\"#eef3fb\"];\n"
      "  edge [color=\"#4a5a75\"];\n";
  auto box = [&](uint32_t r, const std::string& text, bool other) {
    d += "  r" + std::to_string(r) + " [label=" + dot_quoted(text) +
         ", URL=" + dot_quoted(href(r)) + ", target=\"_top\", tooltip=" + dot_quoted(text);
    if (other) d += ", style=\"dashed,filled\", fillcolor=\"#ffffff\"";
    d += "];\n";
    ++g.boxes;
  };
  for (uint32_t r : f.routines) box(r, label(r), false);
  for (uint32_t r : others) {
    box(r, label(r) + " (" + file_label(site.routines[r].file) + ")", true);
  }
  for (const auto& [from, to] : arrows)
    d += "  r" + std::to_string(from) + " -> r" + std::to_string(to) + ";\n";
  g.arrows = arrows.size();
  d += "}\n";
  return g;
}

}  // namespace scrivlox
