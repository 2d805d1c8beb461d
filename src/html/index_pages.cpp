// The index and its list pages.
#include "html/index_pages.h"

#include <algorithm>

#include "xref/xref_store.h"

namespace scrivlox {

namespace {

// Renders the index and the further pages of its lists: files, routines, global variables and
// global keywords. The constructor settles the order of files and routines once, and the page
// counts, the tables and the page titles all cut that same order by page numbers from 1, so they
// agree with each other. render_index writes page 1 of each list into the index, while
// render_list_page writes one page of one list by itself. The variable and keyword pages come
// ready cut from GlobalNames, which must be filled before they are rendered.
std::size_t chunks(std::size_t items, std::size_t per_page) {
  // Rounds up: 201 items at 100 a page give 300 / 100 = 3 pages. No items still make one page,
  // which shows an empty table.
  return items == 0 ? 1 : (items + per_page - 1) / per_page;
}

}  // namespace

IndexPages::IndexPages(const SiteLinks& links, const GlobalNames& names, const AzPages& az)
    : links_(links), names_(names), az_(az) {
  const Site& site = links.site;
  std::vector<std::pair<std::string, uint32_t>> keyed;
  for (uint32_t r = 0; r < site.routines.size(); ++r)
    keyed.push_back({collation_key(site.routines[r].name), r});
  // The sort is stable, so routines whose names have equal keys stay in run order.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (uint32_t f = 0; f < site.files.size(); ++f) file_order_.push_back(f);
  // The path up to and including its last separator of either kind: "lib/io/read" gives "lib/io/".
  // A path without a separator gives an empty folder, which sorts first.
  auto folder = [&](uint32_t f) {
    std::string_view p = links.shown(f);
    std::size_t sep = p.find_last_of("/\\");
    return sep == std::string_view::npos ? std::string_view() : p.substr(0, sep + 1);
  };
  // Only the folders are compared, and stably: the files of a folder come together but keep their
  // run order among themselves.
  std::stable_sort(file_order_.begin(), file_order_.end(),
                   [&](uint32_t a, uint32_t b) { return folder(a) < folder(b); });
  for (const auto& k : keyed) {
    const SiteRoutine& rt = site.routines[k.second];
    // A main program without lines is no routine to show.
    if (rt.main_program && rt.first_line >= rt.end_line) continue;
    routine_order_.push_back(k.second);
  }
}

std::size_t IndexPages::file_pages() const {
  return chunks(links_.site.files.size(), kFilesPerPage);
}

std::size_t IndexPages::routine_pages() const {
  return chunks(routine_order_.size(), kRoutinesPerPage);
}

void IndexPages::list_nav(std::string& b, const std::string& stem, const std::string& anchor,
                          std::size_t chunk, std::size_t count) const {
  if (count <= 1) return;
  b += "<nav class=\"pages\">Page " + std::to_string(chunk) + " of " + std::to_string(count) + ": ";
  // render_index sets page 1 of a list among other sections, so a link to that page also names the
  // section to jump to.
  auto to = [&](std::size_t c, const char* word) {
    append_link(b, chunk_page(stem, c) + (c <= 1 ? "#" + anchor : std::string()), word);
  };
  // Page 3 of 5 links to 1, 2, 4 and 5. On page 2 "first" and "previous" lead to the same page.
  if (chunk > 1) {
    to(1, "first");
    to(chunk - 1, "previous");
  }
  if (chunk < count) {
    to(chunk + 1, "next");
    to(count, "last");
  }
  b += "</nav>\n";
}

void IndexPages::files_list(std::string& b, std::size_t chunk) const {
  const Site& site = links_.site;
  std::size_t n = file_pages();
  b += "<section id=\"files\">\n<h2>Source files</h2>\n";
  list_nav(b, "files", "files", chunk, n);
  b += "<table>\n<tr><th>File</th><th>Lines</th><th>Routines</th><th>Problems</th></tr>\n";
  // Pages count from 1, so chunk must not be 0: the start below would wrap around. The last page
  // may be shorter than the others.
  std::size_t end = std::min(site.files.size(), chunk * kFilesPerPage);
  std::string_view last_folder;
  for (std::size_t k = (chunk - 1) * kFilesPerPage; k < end; ++k) {
    const uint32_t i = file_order_[k];
    const SiteFile& f = site.files[i];
    const std::string& page = links_.pages[i];
    // The files grouped by folder: a heading row where the folder changes.
    std::string_view path = links_.shown(i);
    std::size_t sep = path.find_last_of("/\\");
    std::string_view folder = sep == std::string_view::npos ? "" : path.substr(0, sep + 1);
    // The first row of a page repeats its folder's heading even when the folder goes on from the
    // page before. Files without a folder get no heading.
    if (k == (chunk - 1) * kFilesPerPage || folder != last_folder) {
      if (!folder.empty())
        b += "<tr class=\"folder\"><th colspan=\"4\">" + links_.text(folder) + "</th></tr>\n";
      last_folder = folder;
    }
    b += "<tr><td>";
    append_link(b, page, links_.text(links_.shown(uint32_t(i))));
    b += "</td><td>" + std::to_string(f.lines.size()) + "</td><td>" +
         std::to_string(f.routines.size()) + "</td><td>" + std::to_string(f.messages.size());
    std::size_t shown = 0;
    // The number before the links counts all messages, but only the first kProblemLinks are
    // linked. Were that 3, a file with 5 messages would show 5, three links and "all"; one with
    // exactly 3 would end without "all".
    for (uint32_t m : f.messages) {
      if (shown == kProblemLinks) {
        b += " ";
        append_link(b, page + "#messages", "all");
        break;
      }
      const SiteMessage& msg = site.messages[m];
      b += " ";
      // A message without a line has no row in the listing to jump to, so it leads to the file's
      // messages section.
      append_link(b,
                  msg.line == kNoLine ? page + "#messages"
                                      : page + "#" + links_.line_id(uint32_t(i), msg.line),
                  msg.line == kNoLine ? "file" : links_.line_label(uint32_t(i), msg.line));
      ++shown;
    }
    b += "</td></tr>\n";
  }
  b += "</table>\n</section>\n";
}

void IndexPages::routines_list(std::string& b, std::size_t chunk) const {
  const Site& site = links_.site;
  std::size_t n = routine_pages();
  b += "<section id=\"routines\">\n<h2>Routines</h2>\n";
  list_nav(b, "routines", "routines", chunk, n);
  b += "<table>\n<tr><th>Routine</th><th>File</th><th>Line</th></tr>\n";
  std::size_t end = std::min(routine_order_.size(), chunk * kRoutinesPerPage);
  for (std::size_t i = (chunk - 1) * kRoutinesPerPage; i < end; ++i) {
    uint32_t r = routine_order_[i];
    const SiteRoutine& rt = site.routines[r];
    b += "<tr><td>";
    append_link(b, links_.routine_href(kFromRoot, r), links_.routine_name(r));
    b += "</td><td>";
    append_link(b, links_.pages[rt.file], links_.text(links_.shown(rt.file)));
    b += "</td><td>";
    // The constructor drops only main programs without lines. Another routine with an empty range
    // stays in the list, and its line cell is left blank.
    b += rt.first_line < rt.end_line ? links_.line_label(rt.file, rt.first_line) : "";
    b += "</td></tr>\n";
  }
  b += "</table>\n</section>\n";
}

void IndexPages::names_section(std::string& b, bool keywords, std::size_t chunk) const {
  // The stem serves as the section's id, as the anchor of the links to page 1 and as the base of
  // the page names, so the three must stay the same.
  const char* stem = keywords ? "keys" : "vars";
  std::size_t n = names_.pages(keywords);
  b += std::string("<section id=\"") + stem + "\">\n<h2>" +
       (keywords ? "Global keyword cross-reference" : "Global variable cross-reference") +
       "</h2>\n";
  list_nav(b, stem, stem, chunk, n);
  global_list(b, links_, names_, keywords, chunk);
  b += "</section>\n";
}

void IndexPages::render_index(std::string& b) const {
  const SiteSettings& s = links_.s;
  const Site& site = links_.site;
  page_head(b, links_.text(s.title) + ": table of contents");
  b += "<header>\n<h1>" + links_.text(s.title) + ": table of contents</h1>\n";
  if (!s.about.empty()) {
    b += "<dl class=\"about\">\n";
    for (const auto& [label, value] : s.about)
      b += "<dt>" + links_.text(label) + "</dt><dd>" + links_.text(value) + "</dd>\n";
    b += "</dl>\n";
  }
  b += "<nav>";
  append_link(b, "#files", "Source files");
  append_link(b, "#routines", "Routines");
  // These conditions must match those around the sections written below, or a link would lead to
  // an anchor the page does not have.
  if (s.global_vars) append_link(b, "#vars", "Variables");
  if (s.global_keys) append_link(b, "#keys", "Keywords");
  if (!site.run_messages.empty()) append_link(b, "#run-messages", "Messages of the run");
  append_link(b, "calls.html", "Call trees");
  append_link(b, "uncalled.html", "Routines nothing calls");
  append_link(b, "unresolved.html", "Calls that reach nothing");
  b += "</nav>\n";
  append_az_letters(b, az_);
  b += "</header>\n";
  if (!site.run_messages.empty()) {
    b += "<section id=\"run-messages\">\n<h2>Messages of the run</h2>\n<ul>\n";
    // With a limit of 100, a run with 130 messages would show 100 items and "And 30 more."
    for (std::size_t i = 0; i < site.run_messages.size() && i < kRunMessagesShown; ++i)
      b += "<li class=\"msg\">" + links_.text(site.run_messages[i]) + "</li>\n";
    b += "</ul>\n";
    if (site.run_messages.size() > kRunMessagesShown)
      b +=
          "<p>And " + std::to_string(site.run_messages.size() - kRunMessagesShown) + " more.</p>\n";
    b += "</section>\n";
  }
  files_list(b, 1);
  routines_list(b, 1);
  if (s.global_vars) names_section(b, false, 1);
  if (s.global_keys) names_section(b, true, 1);
  page_foot(b);
}

// The result goes into the markup as it is, so the names in it are put through links_.text or
// routine_name here. The slices must be the same as in the list methods, or a title would name
// entries its page does not show.
std::string IndexPages::list_title(const std::string& stem, std::size_t chunk) const {
  const Site& site = links_.site;
  std::string what, first, last;
  std::size_t count = 0;
  if (stem == "files") {
    what = "Source files";
    count = file_pages();
    std::size_t from = (chunk - 1) * kFilesPerPage;
    std::size_t end = std::min(site.files.size(), chunk * kFilesPerPage);
    if (from < end) {
      first = links_.text(links_.shown(file_order_[from]));
      last = links_.text(links_.shown(file_order_[end - 1]));
    }
  } else if (stem == "routines") {
    what = "Routines";
    count = routine_pages();
    std::size_t from = (chunk - 1) * kRoutinesPerPage;
    std::size_t end = std::min(routine_order_.size(), chunk * kRoutinesPerPage);
    if (from < end) {
      first = links_.routine_name(routine_order_[from]);
      last = links_.routine_name(routine_order_[end - 1]);
    }
  } else {
    // Any stem other than "files", "routines" and "keys" is taken for the variables.
    const bool keywords = stem == "keys";
    what = keywords ? "Keywords" : "Variables";
    count = names_.pages(keywords);
    // The chunk must be one of the list's pages, as it is used as an index without a check. The
    // page's first or last name may be one whose uses continue from or onto a neighbouring page.
    const std::vector<Piece>& page = (keywords ? names_.key_pages : names_.var_pages)[chunk - 1];
    if (!page.empty()) {
      first = links_.text(names_.names[page.front().name].name);
      last = links_.text(names_.names[page.back().name].name);
    }
  }
  std::string title = what + ", page " + std::to_string(chunk) + " of " + std::to_string(count);
  // A page filled by a single name shows it once instead of "X to X", and an empty page ends after
  // its count.
  if (!first.empty()) title += ": " + first + (first == last ? "" : " to " + last);
  return title;
}

void IndexPages::render_list_page(std::string& b, const std::string& stem,
                                  std::size_t chunk) const {
  page_head(b, list_title(stem, chunk) + " - " + links_.text(links_.s.title));
  b += "<header>\n<nav>";
  append_link(b, kIndexFile, "Table of contents");
  b += "</nav>\n<h1>" + list_title(stem, chunk) + "</h1>\n</header>\n";
  // The stems must be spelled as in list_title and list_nav. Another stem would give a page with a
  // heading but no list.
  if (stem == "files") files_list(b, chunk);
  if (stem == "routines") routines_list(b, chunk);
  if (stem == "vars") names_section(b, false, chunk);
  if (stem == "keys") names_section(b, true, chunk);
  page_foot(b);
}

}  // namespace scrivlox
