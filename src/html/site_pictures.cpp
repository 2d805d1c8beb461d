// The pictures of the files' calls, by Graphviz.
#include "html/site_pictures.h"

#include <algorithm>
#include <thread>

#include "html/call_graph.h"
#include "html/html_text.h"

namespace scrivlox {

std::string picture_name(const std::string& page) {
  return page.substr(0, page.size() - 5) + ".svg";
}

SitePictures draw_pictures(const SiteLinks& links, SiteOutput& out) {
  const Site& site = links.site;
  const SiteSettings& s = links.s;
  SitePictures p;
  p.files.assign(site.files.size(), std::string());
  p.notes.assign(site.files.size(), std::string());
  std::vector<ChildJob> jobs;
  std::vector<uint32_t> job_file;
  for (uint32_t f = 0; f < site.files.size(); ++f) {
    CallGraph g = call_graph(
        site, f, [&](uint32_t r) { return links.label_utf8(site.routines[r].name); },
        [&](uint32_t r) { return links.root(f) + links.routine_href(kFromRoot, r); },
        [&](uint32_t file) { return links.label_utf8(links.shown(file)); });
    if (g.arrows == 0) {
      p.notes[f] = "No routine of this file calls another routine of the run.";
      continue;
    }
    if (g.boxes > kMaxPictureBoxes || g.arrows > kMaxPictureArrows) {
      p.notes[f] = "This file has " + std::to_string(g.boxes) + " routines and calls with " +
                   std::to_string(g.arrows) +
                   " arrows between them, too many for a picture; the lists below show every call.";
      continue;
    }
    if (s.dot_program.empty()) {
      p.notes[f] = "The picture of the calls is missing: no pictures were asked for.";
      continue;
    }
    jobs.push_back({{s.dot_program, "-Tsvg"}, std::move(g.dot)});
    job_file.push_back(f);
  }
  ChildLimits limits = s.picture_limits;
  if (limits.parallel <= 0)
    limits.parallel = int(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<ChildResult> results = run_children(jobs, limits);
  for (std::size_t j = 0; j < results.size(); ++j) {
    uint32_t f = job_file[j];
    const ChildResult& r = results[j];
    std::string& note = p.notes[f];
    switch (r.status) {
      case ChildStatus::kOk: {
        std::string name = picture_name(links.pages[f]);
        // The picture names no document type: its address is the only outside one it has.
        std::string svg = r.output;
        std::size_t doctype = svg.find("<!DOCTYPE");
        if (doctype != std::string::npos) svg.erase(doctype, svg.find('>', doctype) + 1 - doctype);
        if (out.write_text(name, svg)) {
          p.files[f] = name;
        } else {
          note = "The picture of the calls is missing: it could not be written.";
          out.error.clear();
        }
        break;
      }
      case ChildStatus::kNotStarted:
        note = "The picture of the calls is missing: Graphviz (" + s.dot_program +
               ") could not be run here. The lists below show every call.";
        break;
      case ChildStatus::kTimedOut:
        note = "The picture of the calls is missing: Graphviz took longer than " +
               std::to_string(limits.timeout_ms / 1000) +
               " seconds. The lists below show every call.";
        break;
      case ChildStatus::kTooLarge:
        note =
            "The picture of the calls is missing: it came out too large. The lists below "
            "show every call.";
        break;
      case ChildStatus::kFailed:
        note = "The picture of the calls is missing: Graphviz failed (" + r.error + ").";
        break;
    }
    note = escaped(note);
  }
  return p;
}

}  // namespace scrivlox
