// Calls as Graphviz graphs.
#include "html/call_graph.h"

#include <map>
#include <set>
#include <utility>

#include "html/html_text.h"
#include "platform/text.h"

namespace scrivlox {

namespace {

// Turns the calls of a site into DOT text, either for one file or for the neighbourhood of one
// routine. Both builders gather boxes and arrows in ordered sets before writing, so repeated calls
// merge and the same input gives the same text. Nodes are named by routine id ("r7"), and arrows
// refer to them by that name alone. The walk around a routine reads the lists that call_lists
// makes, which hold ids and so must come from the same Site.
constexpr const char* kGraphHead =
    "  graph [rankdir=LR, fontname=\"DejaVu Sans\", fontsize=10];\n"
    "  node [shape=box, fontname=\"DejaVu Sans\", fontsize=10, style=filled, "
    "fillcolor=\"#eef3fb\"];\n"
    "  edge [color=\"#4a5a75\"];\n";

// kOwn keeps the node style set in kGraphHead; the other two override parts of it in add_box.
enum class BoxKind { kOwn, kOther, kCentre };

void add_box(CallGraph& g, const GraphText& text, uint32_t r, const std::string& label,
             BoxKind kind) {
  std::string& d = g.dot;
  d += "  r" + std::to_string(r) + " [label=" + dot_quoted(label) +
       ", URL=" + dot_quoted(text.href(r)) + ", target=\"_top\"";
  if (kind == BoxKind::kOther) d += ", style=\"dashed,filled\", fillcolor=\"#ffffff\"";
  if (kind == BoxKind::kCentre) d += ", fillcolor=\"#ffe9a8\", penwidth=2";
  d += "];\n";
  ++g.boxes;
}

}  // namespace

CallGraph call_graph(const Site& site, uint32_t file, const GraphText& text) {
  const SiteFile& f = site.files[file];
  std::set<std::pair<uint32_t, uint32_t>> arrows;
  std::set<uint32_t> others;
  for (uint32_t c : f.calls) {
    const CallSite& call = site.calls[c];
    // A file's picture has no box for an uncertain target, so only calls with one target and a
    // known calling routine give arrows.
    if (call.caller == kNoRoutine || call.link != CallLink::kOne || call.set_procedure) continue;
    // Three calls from routine 4 to routine 7 leave one pair here, hence one arrow r4 -> r7.
    arrows.insert({call.caller, call.callee});
    // Routines of this file get their boxes from f.routines; a callee elsewhere needs one of its
    // own, or Graphviz would make a bare node labelled with its id.
    if (site.routines[call.callee].file != file) others.insert(call.callee);
  }
  CallGraph g;
  g.dot = std::string("digraph calls {\n") + kGraphHead;
  for (uint32_t r : f.routines) add_box(g, text, r, text.label(r), BoxKind::kOwn);
  for (uint32_t r : others)
    add_box(g, text, r, text.label(r) + " (" + text.file_label(site.routines[r].file) + ")",
            BoxKind::kOther);
  for (const auto& [from, to] : arrows)
    g.dot += "  r" + std::to_string(from) + " -> r" + std::to_string(to) + ";\n";
  g.arrows = arrows.size();
  g.dot += "}\n";
  return g;
}

CallLists call_lists(const Site& site) {
  CallLists l;
  l.callers.resize(site.routines.size());
  l.callees.resize(site.routines.size());
  for (uint32_t c = 0; c < site.calls.size(); ++c) {
    const CallSite& call = site.calls[c];
    if (call.set_procedure) continue;
    // A call with three candidates enters three callers lists, but at most one callees list. Call
    // ids ascend in every list.
    for (uint32_t r : call.candidates) l.callers[r].push_back(c);
    if (call.caller != kNoRoutine) l.callees[call.caller].push_back(c);
  }
  return l;
}

CallGraph routine_graph(const Site& site, const CallLists& lists, uint32_t centre, int levels,
                        std::size_t max_boxes, std::size_t max_arrows, const GraphText& text) {
  // A box is a routine (its id) or the names an ambiguous call may reach (kChoice | its call).
  constexpr uint64_t kChoice = uint64_t(1) << 32;
  CallGraph g;
  std::set<uint64_t> boxes = {centre};
  std::map<std::pair<uint32_t, std::string>, uint32_t> choices;  // (caller, NAME): first call
  // An arrow per caller and callee; solid when a call of it has that one target.
  std::map<std::pair<uint64_t, uint64_t>, bool> arrows;
  // The limits are inclusive: exactly max_boxes boxes still make a picture.
  auto over = [&] { return boxes.size() > max_boxes || arrows.size() > max_arrows; };
  auto arrow = [&](uint64_t from, uint64_t to, bool one) {
    auto [it, added] = arrows.emplace(std::make_pair(from, to), one);
    if (!added) it->second = it->second || one;
  };
  // The callers' side, then the callees', a ring at a time; only calls with one target lead
  // further. An ambiguous call is drawn where it meets the routine itself (its callers that
  // may reach it) and, on the callees' side, as one box for the name it calls.
  for (bool callers : {true, false}) {
    std::vector<uint32_t> ring = {centre};
    for (int level = 0; level < levels && !ring.empty() && !over(); ++level) {
      std::vector<uint32_t> next;
      for (uint32_t r : ring) {
        for (uint32_t c : callers ? lists.callers[r] : lists.callees[r]) {
          const CallSite& call = site.calls[c];
          const bool one = call.link == CallLink::kOne;
          if (callers && call.caller != kNoRoutine && (one || level == 0)) {
            arrow(call.caller, r, one);
            // Only a routine not yet in boxes joins the next ring, so recursion ends: a routine
            // that calls itself gets its arrow but is not walked again.
            if (boxes.insert(call.caller).second && one) next.push_back(call.caller);
          } else if (!callers && one) {
            arrow(r, call.callee, true);
            if (boxes.insert(call.callee).second) next.push_back(call.callee);
          } else if (!callers && call.link == CallLink::kAmbiguous) {
            // Calls 12 and 30 from one routine to "Foo" and "FOO" share a key, so both lead to the
            // box of call 12, named c12.
            const uint32_t first =
                choices.emplace(std::make_pair(r, upper(call.name)), c).first->second;
            arrow(r, kChoice | first, false);
            boxes.insert(kChoice | first);
          }
          // This leaves only the inner loop; the check after it and the one in the level loop end
          // the rest of the walk.
          if (over()) break;
        }
        if (over()) break;
      }
      ring = std::move(next);
    }
  }
  g.boxes = boxes.size();
  g.arrows = arrows.size();
  if (over()) {
    g.too_large = true;
    return g;
  }
  auto node = [](uint64_t box) {
    return (box & kChoice ? "c" : "r") + std::to_string(uint32_t(box));
  };
  // add_box counts each box as it writes it, so the gathered total must be cleared first.
  g.boxes = 0;
  g.dot = std::string("digraph calls {\n") + kGraphHead;
  const uint32_t file = site.routines[centre].file;
  for (uint64_t box : boxes) {
    if (box & kChoice) {
      const CallSite& call = site.calls[uint32_t(box)];
      const std::string label = text.call_name(uint32_t(box)) + " (one of " +
                                std::to_string(call.candidates.size()) + ")";
      g.dot += "  " + node(box) + " [label=" + dot_quoted(label) +
               ", URL=" + dot_quoted(text.call_href(uint32_t(box))) + ", target=\"_top\"" +
               ", style=\"rounded,dashed,filled\", fillcolor=\"#ffffff\"];\n";
      ++g.boxes;
      continue;
    }
    const uint32_t r = uint32_t(box);
    const bool other = site.routines[r].file != file;
    add_box(
        g, text, r,
        other ? text.label(r) + " (" + text.file_label(site.routines[r].file) + ")" : text.label(r),
        r == centre ? BoxKind::kCentre
        : other     ? BoxKind::kOther
                    : BoxKind::kOwn);
  }
  for (const auto& [ends, one] : arrows) {
    g.dot += "  " + node(ends.first) + " -> " + node(ends.second);
    // Dashed means that no call gathered between these two ends had a single target.
    g.dot += one ? ";\n" : " [style=dashed];\n";
  }
  g.dot += "}\n";
  return g;
}

}  // namespace scrivlox
