// The site as a whole: its pages planned as parts, checked against the sources, rendered on
// every processor and written in their order.
#include "html/site_writer.h"

#include <algorithm>
#include <thread>

#include "html/az_pages.h"
#include "html/file_page.h"
#include "html/global_names.h"
#include "html/index_pages.h"
#include "html/parallel_parts.h"
#include "html/program_pages.h"
#include "html/site_links.h"
#include "html/site_output.h"
#include "html/site_pictures.h"
#include "html/site_search.h"
#include "html/site_style.h"
#include "platform/file_system.h"

namespace scrivlox {

namespace {

constexpr uint32_t kLinesPerPart = 5000;
constexpr uint32_t kRoutinesPerPart = 200;

enum class PartKind : uint8_t {
  kIndex,
  kList,
  kFileHead,
  kFileLines,
  kFileTail,
  kTrees,
  kUncalled,
  kUnresolved,
  kAz,
};

// One piece of the site: a whole page, or a part of a file's page.
struct Part {
  std::string page;
  bool first = false;  // opens the page
  bool last = false;   // closes it
  PartKind kind = PartKind::kIndex;
  uint32_t file = 0;
  uint32_t from = 0;  // lines, or the list page's number
  uint32_t to = 0;
  const char* stem = "";
};

// The pieces of the site in the order they are written: whole pages, and the pages of the
// files in parts of kLinesPerPart lines.
std::vector<Part> plan_parts(const SiteLinks& links, const IndexPages& index,
                             const GlobalNames& names, const AzPages& az) {
  const Site& site = links.site;
  std::vector<Part> parts;
  parts.push_back({kIndexFile, true, true, PartKind::kIndex, 0, 0, 0});
  parts.push_back({kTreePage, true, true, PartKind::kTrees, 0, 0, 0});
  parts.push_back({kUncalledPage, true, true, PartKind::kUncalled, 0, 0, 0});
  parts.push_back({kUnresolvedPage, true, true, PartKind::kUnresolved, 0, 0, 0});
  for (uint32_t p = 0; p < az.pages.size(); ++p)
    parts.push_back({az.pages[p].name, true, true, PartKind::kAz, 0, p, 0});
  for (uint32_t f = 0; f < site.files.size(); ++f) {
    const std::string& page = links.pages[f];
    const uint32_t n = uint32_t(site.files[f].lines.size());
    // A long file's sections stand on a page of their own: its last part of lines ends the
    // file's page then.
    const bool apart = !links.xref_pages[f].empty();
    const std::string& sections = apart ? links.xref_pages[f] : page;
    parts.push_back({page, true, false, PartKind::kFileHead, f, 0, 0});
    for (uint32_t from = 0; from < n || from == 0; from += kLinesPerPart)
      parts.push_back({page, false, apart && from + kLinesPerPart >= n, PartKind::kFileLines, f,
                       from, std::min(n, from + kLinesPerPart)});
    // The routines' sections, kRoutinesPerPart at a time; the last part ends the page.
    const uint32_t routines = uint32_t(site.files[f].routines.size());
    for (uint32_t from = 0; from < routines || from == 0; from += kRoutinesPerPart)
      parts.push_back({sections, apart && from == 0, from + kRoutinesPerPart >= routines,
                       PartKind::kFileTail, f, from, std::min(routines, from + kRoutinesPerPart)});
  }
  auto lists = [&](const char* stem, std::size_t count) {
    for (std::size_t c = 2; c <= count; ++c)
      parts.push_back({chunk_page(stem, c), true, true, PartKind::kList, 0, uint32_t(c), 0, stem});
  };
  lists("files", index.file_pages());
  lists("routines", index.routine_pages());
  lists("vars", names.pages(false));
  lists("keys", names.pages(true));
  return parts;
}

bool write_pages(const Site& site, CodePage& cp, const SiteSettings& s, std::string& error) {
  SiteOutput output;
  if (!output.begin(s.directory, s.protected_files, error)) return false;
  SiteLinks links(site, cp, s);
  GlobalNames names(site.language);
  if (s.global_vars || s.global_keys) collect_global_names(links, names);
  SitePictures pictures;
  const AzPages az = plan_az_pages(links, names);
  IndexPages index(links, names, az);
  FilePages files(links, names, pictures);
  std::vector<Part> parts = plan_parts(links, index, names, az);
  {
    std::vector<uint32_t> file_parts(site.files.size(), 0);
    for (const Part& p : parts)
      if (p.kind == PartKind::kFileLines || p.kind == PartKind::kFileTail) ++file_parts[p.file];
    for (uint32_t f = 0; f < site.files.size(); ++f) files.expect_parts(f, file_parts[f]);
  }
  // Every name of the site is looked at before anything is written: a site that would replace
  // a source is not begun.
  std::vector<std::string> all = {kStyleFile, kSearchScript, kSearchData};
  for (const Part& p : parts)
    if (p.first) all.push_back(p.page);
  for (uint32_t f = 0; f < site.files.size(); ++f) {
    all.push_back(picture_name(links.pages[f]));
    for (std::size_t k = 0; k < site.files[f].routines.size(); ++k)
      all.push_back(routine_picture_name(links.pages[f], k));
  }
  if (!output.replaces_nothing(all)) {
    error = output.error;
    return false;
  }
  pictures = draw_pictures(links, output);
  if (!output.write_text(kStyleFile, kSiteStyle) ||
      !output.write_text(kSearchScript, kSearchScriptText) ||
      !output.write_text(kSearchData, search_data(links, names))) {
    error = output.error;
    return false;
  }
  auto render = [&](const Part& part, std::string& b) {
    switch (part.kind) {
      case PartKind::kIndex:
        index.render_index(b);
        break;
      case PartKind::kList:
        index.render_list_page(b, part.stem, part.from);
        break;
      case PartKind::kFileHead:
        files.head(b, part.file);
        break;
      case PartKind::kFileLines:
        files.lines(b, part.file, part.from, part.to);
        break;
      case PartKind::kFileTail:
        files.tail(b, part.file, part.from, part.to);
        break;
      case PartKind::kTrees:
        render_call_trees(b, links);
        break;
      case PartKind::kUncalled:
        render_uncalled(b, links);
        break;
      case PartKind::kUnresolved:
        render_unresolved(b, links);
        break;
      case PartKind::kAz:
        render_az_page(b, links, names, az, part.from);
        break;
    }
  };
  OutputFile out;
  bool ok = render_in_order(
      parts.size(), links.threads,
      [&](std::size_t i, std::string& text) { render(parts[i], text); },
      [&](std::size_t i, std::string& text) {
        const Part& part = parts[i];
        if (part.first && !output.open_page(out, part.page)) return false;
        out.write(text);
        return !part.last || output.close_page(out);
      });
  if (!ok) error = output.error;
  return ok;
}

}  // namespace

unsigned site_threads(const SiteSettings& settings) {
  return settings.threads > 0 ? unsigned(settings.threads)
                              : std::max(1u, std::thread::hardware_concurrency());
}

bool write_site(const Site& site, CodePage& code_page, const SiteSettings& settings,
                std::string& error) {
  return write_pages(site, code_page, settings, error);
}

}  // namespace scrivlox
