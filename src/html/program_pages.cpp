// The pages of the whole program.
#include "html/program_pages.h"

namespace scrivlox {

namespace {

// `what` goes into the title and the heading as it stands, so a caller must pass text already fit
// for HTML; the site's title goes through links.text first. Each page function here starts with
// this and ends with page_foot.
void head(std::string& b, const SiteLinks& links, const std::string& what) {
  page_head(b, what + " - " + links.text(links.s.title));
  b += "<header>\n<nav>";
  append_link(b, kIndexFile, "Table of contents");
  append_link(b, kTreePage, "Call trees");
  append_link(b, kUncalledPage, "Routines nothing calls");
  append_link(b, kUnresolvedPage, "Calls that reach nothing");
  b += "</nav>\n<h1>" + what + "</h1>\n</header>\n";
}

// A routine as a link to its definition, with its file.
std::string routine_link(const SiteLinks& links, uint32_t r) {
  std::string b;
  append_link(b, links.routine_href(kFromRoot, r), links.routine_name(r));
  b += " <span class=\"where\">" + links.text(links.shown(links.site.routines[r].file)) + "</span>";
  return b;
}

std::string call_link(const SiteLinks& links, uint32_t c) {
  const CallSite& call = links.site.calls[c];
  std::string b;
  const std::string where = links.text(links.shown(call.file));
  // A call without a line gives the bare file name, since line_href and line_label need a line to
  // point at.
  if (call.line == kNoLine) return where;
  append_link(b, links.line_href(kFromRoot, call.file, call.line),
              where + " line " + links.line_label(call.file, call.line));
  return b;
}

}  // namespace

// Each tree is a flat list of lines with depths; the nesting of the page comes from the order of
// the lines and the stack of open depths alone.
void render_call_trees(std::string& b, const SiteLinks& links) {
  const Site& site = links.site;
  head(b, links, "Call trees");
  b += "<p>From each main program that no call reaches: every routine is opened the first time "
       "it is met; <i>again</i> marks one opened above, <i>cycle</i> one that calls back into "
       "its own chain.</p>\n";
  for (const std::vector<SiteTreeLine>& tree : site.trees) {
    b += "<div class=\"tree\">\n";
    std::vector<uint32_t> open;  // depths of the <details> left open
    for (std::size_t i = 0; i < tree.size(); ++i) {
      const SiteTreeLine& t = tree[i];
      // Closes every element that can't hold this line. With 0, 1 and 2 open, a line of depth 1
      // closes 2 and 1 and lands inside 0. The depths on the stack therefore always rise towards
      // its top.
      while (!open.empty() && open.back() >= t.depth) {
        b += "</details>\n";
        open.pop_back();
      }
      std::string label;
      // The routine goes first, as it can be linked; a line without one shows the name written in
      // the call, and one with neither keeps an empty label.
      if (t.routine != kNoRoutine) {
        label = routine_link(links, t.routine);
      } else if (t.call != UINT32_MAX) {
        label = links.text(site.calls[t.call].name);
      }
      switch (t.mark) {
        case TreeMark::kExpanded:
          // Depths 0 and 1 start unfolded, deeper ones folded.
          b += std::string("<details") + (t.depth < 2 ? " open" : "") + "><summary>" + label +
               "</summary>\n";
          open.push_back(t.depth);
          // Skips the leaf below: the element stays open so that the deeper lines that follow fall
          // inside it.
          continue;
        case TreeMark::kLeaf:
          break;
        case TreeMark::kRepeat:
          label += " <i>again</i>";
          break;
        case TreeMark::kCycle:
          label += " <i>cycle</i>";
          break;
        case TreeMark::kAmbiguous:
          // The call is looked up unchecked here, so a line with this mark must carry a valid call
          // index.
          label += " <i>one of several routines</i> (" + call_link(links, t.call) + ")";
          break;
        case TreeMark::kUnresolved:
          label = "<span class=\"unres\">" + label + "</span> <i>reaches nothing in the run</i>";
          break;
        case TreeMark::kNotResolvable:
          label =
              "<span class=\"mac\">" + label + "</span> <i>through a macro or an expression</i>";
          break;
      }
      b += "<div class=\"leaf\">" + label + "</div>\n";
    }
    // Closes what the last lines left open, or the next tree would nest in this one.
    while (!open.empty()) {
      b += "</details>\n";
      open.pop_back();
    }
    b += "</div>\n";
  }
  page_foot(b);
}

void render_uncalled(std::string& b, const SiteLinks& links) {
  const Site& site = links.site;
  head(b, links, "Routines nothing calls");
  if (site.uncalled.empty()) b += "<p>None: every procedure and function is called.</p>\n";
  uint32_t file = UINT32_MAX;
  // A heading is written whenever the file changes, so a file's routines must stand together in
  // the list: files 3, 3, 5 give two headings, but 3, 5, 3 would give three.
  for (uint32_t r : site.uncalled) {
    if (site.routines[r].file != file) {
      if (file != UINT32_MAX) b += "</ul>\n";
      file = site.routines[r].file;
      b += "<h2>";
      append_link(b, links.pages[file], links.text(links.shown(file)));
      b += "</h2>\n<ul>\n";
    }
    b += "<li>";
    append_link(b, links.routine_href(kFromRoot, r), links.routine_name(r));
    b += "</li>\n";
  }
  // Closes the last list; with no routines none was opened.
  if (file != UINT32_MAX) b += "</ul>\n";
  page_foot(b);
}

void render_unresolved(std::string& b, const SiteLinks& links) {
  const Site& site = links.site;
  head(b, links, "Calls that reach nothing");
  if (site.unresolved.empty())
    b += "<p>None: every call reaches a routine or a file of the run.</p>\n";
  if (!site.unresolved.empty()) b += "<table>\n<tr><th>Target</th><th>Called from</th></tr>\n";
  for (const SiteUnresolved& u : site.unresolved) {
    b += "<tr><th class=\"unres\">" + links.text(u.target) + "</th><td>";
    for (uint32_t c : u.calls) b += call_link(links, c) + " ";
    b += "</td></tr>\n";
  }
  if (!site.unresolved.empty()) b += "</table>\n";
  page_foot(b);
}

}  // namespace scrivlox
