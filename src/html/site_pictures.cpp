// The pictures of the calls, by Graphviz.
#include "html/site_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "html/call_graph.h"
#include "html/html_text.h"
#include "html/parallel_parts.h"

namespace scrivlox {

namespace {

// How far a routine's picture reaches each way, and where it falls back to when that is too
// much for a picture.
constexpr int kRoutineLevels = 2;

// One picture to draw: a file's (routine kNoRoutine) or a routine's.
struct Drawing {
  uint32_t file = 0;
  uint32_t routine = kNoRoutine;
  uint32_t place = 0;  // the routine's place among its file's routines
  int levels = 0;
  CallGraph graph;
};

// The size of a picture in CSS pixels, from the points of its <svg width="..pt" height="..pt">;
// "" when it does not say.
std::string size_attributes(const std::string& svg) {
  std::size_t at = svg.find("<svg");
  std::string out;
  for (const char* what : {"width", "height"}) {
    std::size_t a = svg.find(std::string(" ") + what + "=\"", at);
    if (at == std::string::npos || a == std::string::npos) return "";
    char* end = nullptr;
    double pt = std::strtod(svg.c_str() + a + std::strlen(what) + 3, &end);
    if (end == nullptr || std::string_view(end, 2) != "pt" || pt <= 0 || pt > 1e5) return "";
    out += std::string(" ") + what + "=\"" + std::to_string(int(pt * 4 / 3) + 2) + "\"";
  }
  return out;
}

// The pictures' colours in the dark scheme: the page's own, over Graphviz's attributes (a rule
// of a style sheet outweighs an attribute).
constexpr const char* kDarkPicture =
    "<style>@media (prefers-color-scheme: dark) {"
    " .graph > polygon, polygon[fill=\"#ffffff\"] { fill: #14171c; }"
    " polygon[fill=\"#eef3fb\"] { fill: #1f2a3a; } polygon[fill=\"#ffe9a8\"] { fill: #4a3d12; }"
    " .node polygon { stroke: #a2abba; } text { fill: #e2e6ed; }"
    " .edge path { stroke: #a2abba; } .edge polygon { fill: #a2abba; stroke: #a2abba; } }"
    "</style>\n";

// The outputs of one run of Graphviz, one document per graph it was given, each without its
// comments (the names of its nodes and edges again) and with the dark scheme's colours.
std::vector<std::string> split_documents(const std::string& output) {
  std::vector<std::string> docs;
  std::size_t at = output.find("<?xml");
  while (at != std::string::npos) {
    const std::size_t next = output.find("<?xml", at + 5);
    const std::size_t end = next == std::string::npos ? output.size() : next;
    std::string svg;
    svg.reserve(end - at + std::strlen(kDarkPicture));
    while (at < end) {
      // The picture names no document type: its address is the only outside one it has.
      std::size_t mark = output.find("<!", at);
      if (mark >= end) mark = end;
      svg.append(output, at, mark - at);
      if (mark == end) break;
      const bool comment = output.compare(mark, 4, "<!--") == 0;
      const std::size_t close = output.find(comment ? "-->" : ">", mark);
      at = close == std::string::npos || close >= end ? end : close + (comment ? 3 : 1);
      if (at < end && output[at] == '\n') ++at;
    }
    const std::size_t open = svg.find("<svg");
    const std::size_t open_end = open == std::string::npos ? open : svg.find('>', open);
    if (open_end != std::string::npos) svg.insert(open_end + 1, std::string("\n") + kDarkPicture);
    docs.push_back(std::move(svg));
    at = next;
  }
  return docs;
}

}  // namespace

std::string picture_name(const std::string& page) {
  return page.substr(0, page.size() - 5) + ".svg";
}

std::string routine_picture_name(const std::string& page, std::size_t k) {
  return page.substr(0, page.size() - 5) + "@" + std::to_string(k) + ".svg";
}

SitePictures draw_pictures(const SiteLinks& links, SiteOutput& out) {
  const Site& site = links.site;
  const SiteSettings& s = links.s;
  SitePictures p;
  p.files.assign(site.files.size(), std::string());
  p.notes.assign(site.files.size(), std::string());
  p.routines.assign(site.routines.size(), std::string());
  const CallLists lists = call_lists(site);
  // Every picture's graph, by file, made on every processor.
  std::vector<std::vector<Drawing>> drawings(site.files.size());
  parallel_for(site.files.size(), links.threads, [&](std::size_t fi) {
    const uint32_t f = uint32_t(fi);
    GraphText text{[&](uint32_t r) { return links.label_utf8(site.routines[r].name); },
                   [&](uint32_t r) { return links.root(f) + links.routine_href(kFromRoot, r); },
                   [&](uint32_t file) { return links.label_utf8(links.shown(file)); },
                   [&](uint32_t c) { return links.label_utf8(site.calls[c].name); },
                   [&](uint32_t c) {
                     const CallSite& call = site.calls[c];
                     return links.root(f) +
                            (call.line == kNoLine
                                 ? links.pages[call.file]
                                 : links.line_href(kFromRoot, call.file, call.line));
                   }};
    CallGraph g = call_graph(site, f, text);
    if (g.arrows == 0) {
      p.notes[f] = "No routine of this file calls another routine of the run.";
    } else if (g.boxes > kMaxPictureBoxes || g.arrows > kMaxPictureArrows) {
      p.notes[f] = "This file has " + std::to_string(g.boxes) + " routines and calls with " +
                   std::to_string(g.arrows) +
                   " arrows between them, too many for a picture; the lists below show every call.";
    } else if (s.dot_program.empty()) {
      p.notes[f] = "The picture of the calls is missing: no pictures were asked for.";
    } else {
      drawings[f].push_back({f, kNoRoutine, 0, 0, std::move(g)});
    }
    if (s.dot_program.empty()) return;
    const std::vector<uint32_t>& routines = site.files[f].routines;
    for (uint32_t k = 0; k < routines.size(); ++k) {
      const uint32_t r = routines[k];
      const SiteRoutine& rt = site.routines[r];
      // A main program without lines has no section to show a picture in.
      if (rt.main_program && rt.first_line >= rt.end_line) continue;
      if (lists.callers[r].empty() && lists.callees[r].empty()) continue;
      int levels = kRoutineLevels;
      CallGraph rg;
      for (; levels > 0; --levels) {
        rg = routine_graph(site, lists, r, levels, kMaxPictureBoxes, kMaxPictureArrows, text);
        if (!rg.too_large) break;
      }
      if (levels == 0) {
        p.routines[r] =
            "<p class=\"note\">Its callers and callees are too many for a picture; the lists "
            "above show every call.</p>\n";
      } else if (rg.arrows > 0) {
        drawings[f].push_back({f, r, k, levels, std::move(rg)});
      }
    }
  });
  // The runs of Graphviz: the pictures in order, several to a run.
  std::vector<ChildJob> jobs;
  std::vector<std::vector<Drawing*>> job_drawings;
  std::size_t boxes = 0;
  for (std::vector<Drawing>& of_file : drawings) {
    for (Drawing& d : of_file) {
      if (jobs.empty() || boxes + d.graph.boxes > kBoxesPerRun) {
        jobs.push_back({{s.dot_program, "-Tsvg"}, std::string()});
        job_drawings.emplace_back();
        boxes = 0;
      }
      jobs.back().input += d.graph.dot;
      job_drawings.back().push_back(&d);
      boxes += d.graph.boxes;
      d.graph.dot = std::string();
    }
  }
  ChildLimits limits = s.picture_limits;
  if (limits.parallel <= 0) limits.parallel = int(site_threads(s));
  auto missing = [&](const ChildResult& r) -> std::string {
    switch (r.status) {
      case ChildStatus::kNotStarted:
        return "Graphviz (" + s.dot_program + ") could not be run here.";
      case ChildStatus::kTimedOut:
        return "Graphviz took longer than " + std::to_string(limits.timeout_ms / 1000) +
               " seconds.";
      case ChildStatus::kTooLarge:
        return "it came out too large.";
      case ChildStatus::kFailed:
        return "Graphviz failed (" + r.error + ").";
      case ChildStatus::kOk:
        break;
    }
    return "it could not be written.";
  };
  run_children(jobs, limits, [&](std::size_t job, ChildResult& r) {
    const std::vector<Drawing*>& in = job_drawings[job];
    std::vector<std::string> svgs;
    if (r.status == ChildStatus::kOk) {
      svgs = split_documents(r.output);
      r.output = std::string();
      if (svgs.size() != in.size()) {
        r.status = ChildStatus::kFailed;
        r.error =
            std::to_string(svgs.size()) + " pictures for " + std::to_string(in.size()) + " graphs";
      }
    }
    for (std::size_t k = 0; k < in.size(); ++k) {
      const Drawing& d = *in[k];
      const std::string& page = links.pages[d.file];
      std::string name =
          d.routine == kNoRoutine ? picture_name(page) : routine_picture_name(page, d.place);
      bool written = false;
      if (r.status == ChildStatus::kOk) {
        written = out.write_text(name, svgs[k]);
        if (!written) out.error.clear();
      }
      if (d.routine == kNoRoutine) {
        if (written)
          p.files[d.file] = name;
        else
          p.notes[d.file] = "The picture of the calls is missing: " + missing(r) +
                            " The lists below show every call.";
        continue;
      }
      std::string& markup = p.routines[d.routine];
      if (!written) {
        // Where Graphviz cannot be run at all, the file's note says so once.
        if (r.status != ChildStatus::kNotStarted)
          markup = "<p class=\"note\">" +
                   escaped("The picture of its calls is missing: " + missing(r)) + "</p>\n";
        continue;
      }
      const std::string routine = links.routine_name(d.routine);
      // Folded: a closed <details> loads nothing, so that a page of many routines opens at
      // once; the picture loads when it is opened.
      markup = std::string(
                   "<details class=\"graph\"><summary>Picture of its callers (left) and "
                   "callees (right), ") +
               (d.levels == 1 ? "one level" : "two levels") +
               " each way</summary><object type=\"image/svg+xml\" data=\"" + base_of(name) + "\"" +
               size_attributes(svgs[k]) + ">The picture of the calls of " + routine +
               ".</object><p class=\"legend\">A dashed arrow is a call that several routines "
               "may answer; a dashed box a routine of another file.</p></details>\n";
    }
  });
  for (std::string& note : p.notes) note = escaped(note);
  return p;
}

}  // namespace scrivlox
