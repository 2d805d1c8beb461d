// Names and links of the site's pages.
#include "html/site_links.h"

#include <algorithm>

#include "html/html_text.h"
#include "html/site_names.h"
#include "html/site_search.h"
#include "platform/code_page.h"
#include "platform/dos.h"

namespace scrivlox {

// Builds the tables that the site's pages share and turns file, line and routine numbers into
// hrefs, ids and labels. The SiteLinks constructor derives them once from the Site: page names
// come first, because the cross-reference page names and the "../" roots are cut from them, then
// anchors and callers by routine. The link methods only read these tables, indexed by the Site's
// own numbers. The free functions append markup just as they are given it, so names must go
// through text() beforehand.
std::string base_of(const std::string& name) {
  std::size_t sep = last_separator(name);
  return sep == std::string::npos ? name : name.substr(sep + 1);
}

// Chunk 0 counts as the first too: with the stem "files", 0 and 1 give index.html and 2 gives
// files-2.html.
std::string chunk_page(const std::string& stem, std::size_t chunk) {
  return chunk <= 1 ? std::string(kIndexFile) : stem + "-" + std::to_string(chunk) + ".html";
}

// Digits come out lowest first, so they are stored and then appended backwards; the do-while gives
// 0 its one digit. A uint32_t needs at most ten.
void append_number(std::string& b, uint32_t n) {
  char digits[12];
  int k = 0;
  do {
    digits[k++] = char('0' + n % 10);
    n /= 10;
  } while (n);
  while (k) b += digits[--k];
}

// Leaves the body open after the search box; the page must end with page_foot to close it.
void page_head(std::string& b, const std::string& title, const std::string& root) {
  b += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  b += title;
  b += "</title>\n<link rel=\"stylesheet\" href=\"";
  b += root;
  b += kStyleFile;
  b += "\">\n</head>\n<body>\n";
  append_search_box(b, root);
}

void page_foot(std::string& b) { b += "</body>\n</html>\n"; }

void append_link(std::string& b, const std::string& href, const std::string& inner) {
  b += "<a href=\"";
  b += href;
  b += "\">";
  b += inner;
  b += "</a>";
}

SiteLinks::SiteLinks(const Site& site_in, CodePage& cp_in, const SiteSettings& settings)
    : site(site_in), cp(cp_in), s(settings) {
  // A multi-byte code page decodes through one iconv state: one thread then.
  threads = cp.single_byte() ? site_threads(settings) : 1;
  std::vector<std::string> paths;
  for (const SiteFile& f : site.files) paths.push_back(f.name);
  common = common_folders(paths);
  pages = page_names(paths);
  // Page names hold letters, digits, ".", "-", "_" and "/" only, so "~" keeps these apart.
  for (std::size_t f = 0; f < pages.size(); ++f)
    xref_pages.push_back(site.files[f].lines.size() > kOwnPageLines
                             ? pages[f].substr(0, pages[f].size() - 5) + "~xref.html"
                             : std::string());
  // A page named src/io/a.prg.html gets "../../"; one in the site's directory gets "".
  for (const std::string& p : pages) {
    std::string up;
    for (char c : p)
      if (c == '/') up += "../";
    roots.push_back(up);
  }
  anchors.resize(site.routines.size());
  for (const SiteFile& f : site.files) {
    // A fresh IdMaker for each file, since an id has to differ only within its page. "main" lacks
    // the "r-" prefix, so a routine called main cannot take the main program's anchor.
    IdMaker ids;
    for (uint32_t r : f.routines)
      anchors[r] = site.routines[r].main_program ? ids.make("main", "")
                                                 : ids.make("r-", site.routines[r].name);
  }
  callers.resize(site.routines.size());
  // A routine's callers: every call that may reach it, an ambiguous one too.
  for (uint32_t c = 0; c < site.calls.size(); ++c)
    if (!site.calls[c].set_procedure)
      for (uint32_t r : site.calls[c].candidates) callers[r].push_back(c);
}

std::string SiteLinks::text(std::string_view bytes) const { return display_text(bytes, cp); }

std::string SiteLinks::label_utf8(std::string_view bytes) const {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  cp.decode(bytes, out);
  return out;
}

std::string_view SiteLinks::shown(uint32_t file) const {
  return after_folders(site.files[file].name, common);
}

// The empty root is static so that the returned reference outlives the call.
const std::string& SiteLinks::root(uint32_t from) const {
  static const std::string here;
  return from == kFromRoot ? here : roots[from];
}

std::string SiteLinks::page_href(uint32_t from, uint32_t file) const {
  return from == file ? std::string() : root(from) + pages[file];
}

std::string SiteLinks::line_id(uint32_t file, uint32_t line) const {
  const SiteLine& l = site.files[file].lines[line];
  std::string id = l.block ? "I" + std::to_string(l.block) + "-L" : "L";
  return id + std::to_string(l.number);
}

// Must spell ids exactly as line_id does, or links built by one miss ids written by the other.
void SiteLinks::append_line_id(std::string& b, const SiteLine& l) const {
  if (l.block) {
    b += 'I';
    append_number(b, l.block);
    b += '-';
  }
  b += 'L';
  append_number(b, uint32_t(l.number));
}

void SiteLinks::append_line_link(std::string& b, uint32_t file, uint32_t line) const {
  const SiteLine& l = site.files[file].lines[line];
  b += "<a href=\"";
  b += pages[file];
  b += '#';
  append_line_id(b, l);
  b += "\">";
  if (l.block) {
    b += line_label(file, line);
  } else {
    append_number(b, uint32_t(l.number));
  }
  b += "</a>";
}

std::string SiteLinks::line_href(uint32_t from, uint32_t file, uint32_t line) const {
  return page_href(from, file) + "#" + line_id(file, line);
}

std::string SiteLinks::line_label(uint32_t file, uint32_t line) const {
  const SiteFile& f = site.files[file];
  const SiteLine& l = f.lines[line];
  std::string n = std::to_string(l.number);
  return l.block ? text(base_of(f.includes[l.block - 1].name)) + ":" + n : n;
}

std::string SiteLinks::routine_href(uint32_t from, uint32_t r) const {
  const SiteRoutine& rt = site.routines[r];
  // An empty line range leaves no line to point at, so the link names the page without a fragment.
  if (rt.first_line >= rt.end_line) return root(from) + pages[rt.file];
  if (rt.main_program) return line_href(from, rt.file, rt.first_line);
  return page_href(from, rt.file) + "#" + anchors[r];
}

}  // namespace scrivlox
