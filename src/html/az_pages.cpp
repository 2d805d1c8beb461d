// The A-to-Z pages.
#include "html/az_pages.h"

#include <algorithm>

#include "platform/text.h"

namespace scrivlox {

namespace {

// Expects an upper-cased key. A digit, an underscore, any other byte outside A to Z and an empty
// key all fall into the one group '_'.
char letter_of(const std::string& key) {
  return !key.empty() && key[0] >= 'A' && key[0] <= 'Z' ? key[0] : '_';
}

// The kind decides which table e.id indexes: the site's routines, its files or, for both 'v' and
// 'k', the global names.
std::string entry_name(const SiteLinks& links, const GlobalNames& names, const AzEntry& e) {
  switch (e.kind) {
    case 'r':
      return links.site.routines[e.id].name;
    case 'f':
      return std::string(links.shown(e.id));
    default:
      return std::string(names.names[e.id].name);
  }
}

const char* kind_word(char kind) {
  switch (kind) {
    case 'r':
      return "routine";
    case 'f':
      return "file";
    case 'v':
      return "variable";
    default:
      return "keyword";
  }
}

}  // namespace

// Gathers the entries, sorts them, then cuts them into pages. A page holds only a range of indexes
// into az.entries, so the entries must not be reordered or removed once the pages are made.
AzPages plan_az_pages(const SiteLinks& links, const GlobalNames& names) {
  const Site& site = links.site;
  AzPages az;
  for (uint32_t r = 0; r < site.routines.size(); ++r) {
    const SiteRoutine& rt = site.routines[r];
    // A main program whose line range is empty gets no entry.
    if (rt.main_program && rt.first_line >= rt.end_line) continue;
    az.entries.push_back({upper(rt.name), 'r', r});
  }
  for (uint32_t f = 0; f < site.files.size(); ++f)
    az.entries.push_back({upper(std::string(base_of(std::string(links.shown(f))))), 'f', f});
  for (uint32_t g = 0; g < names.names.size(); ++g) {
    const GlobalName& n = names.names[g];
    if (links.wanted_globally(n.keyword) && !n.id.empty())
      az.entries.push_back({upper(std::string(n.name)), n.keyword ? 'k' : 'v', g});
  }
  // Letters are compared before keys so that the '_' group stays in one piece at the end. By bytes
  // alone "1ST" would sort before "A" and "_X" after "Z"; the loop below would then meet two '_'
  // runs and name two pages az-_.html. Equal keys keep the order of gathering: routines, files,
  // names.
  std::stable_sort(az.entries.begin(), az.entries.end(), [](const AzEntry& a, const AzEntry& b) {
    const char la = letter_of(a.key), lb = letter_of(b.key);
    if (la != lb) return la == '_' ? false : lb == '_' ? true : la < lb;
    return a.key < b.key;
  });
  for (std::size_t i = 0; i < az.entries.size();) {
    const char letter = letter_of(az.entries[i].key);
    std::size_t end = i;
    while (end < az.entries.size() && letter_of(az.entries[end].key) == letter) ++end;
    const char lower = letter == '_' ? '_' : char(letter - 'A' + 'a');
    // The first page of a letter has no number: two and a half times kAzPerPage entries under B
    // give az-b.html, az-b-2.html and a half-full az-b-3.html.
    for (std::size_t from = i, k = 1; from < end; from += kAzPerPage, ++k) {
      std::string name = std::string("az-") + lower;
      if (k > 1) name += "-" + std::to_string(k);
      az.pages.push_back({name + ".html", letter, from, std::min(end, from + kAzPerPage)});
    }
    i = end;
  }
  return az;
}

void append_az_letters(std::string& b, const AzPages& az) {
  b += "<nav class=\"az\">A to Z: ";
  for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ_")) {
    // Pages stand in order within a letter, so the first match is the unnumbered one.
    auto it = std::find_if(az.pages.begin(), az.pages.end(),
                           [&](const AzPage& p) { return p.letter == c; });
    const std::string label = c == '_' ? "other" : std::string(1, c);
    if (it == az.pages.end()) {
      b += "<span>" + label + "</span> ";
    } else {
      append_link(b, it->name, label);
      b += ' ';
    }
  }
  b += "</nav>\n";
}

void render_az_page(std::string& b, const SiteLinks& links, const GlobalNames& names,
                    const AzPages& az, std::size_t page) {
  const AzPage& p = az.pages[page];
  const std::string first = links.text(entry_name(links, names, az.entries[p.from]));
  // The range is half-open, and planning makes no empty page, so p.to - 1 is a valid entry.
  const std::string last = links.text(entry_name(links, names, az.entries[p.to - 1]));
  const std::string title = std::string("A to Z, ") +
                            (p.letter == '_' ? std::string("other") : std::string(1, p.letter)) +
                            ": " + first + (p.to - p.from > 1 ? " to " + last : "");
  page_head(b, title + " - " + links.text(links.s.title));
  b += "<header>\n<nav>";
  append_link(b, kIndexFile, "Table of contents");
  b += "</nav>\n";
  append_az_letters(b, az);
  b += "<h1>" + title +
       "</h1>\n</header>\n<table>\n<tr><th>Name</th><th>What</th><th>Where</th></tr>\n";
  for (std::size_t i = p.from; i < p.to; ++i) {
    const AzEntry& e = az.entries[i];
    const std::string name = links.text(entry_name(links, names, e));
    b += "<tr><td>";
    switch (e.kind) {
      case 'r':
        append_link(b, links.routine_href(kFromRoot, e.id), name);
        b += "</td><td>routine</td><td>";
        append_link(b, links.pages[links.site.routines[e.id].file],
                    links.text(links.shown(links.site.routines[e.id].file)));
        break;
      // The shown name is already the path, so the last cell stays empty.
      case 'f':
        append_link(b, links.pages[e.id], name);
        b += "</td><td>file</td><td>";
        break;
      default:
        append_link(b, names.href(e.id), name);
        b += std::string("</td><td>") + kind_word(e.kind) + "</td><td>" +
             std::to_string(names.names[e.id].count) + " uses";
        break;
    }
    b += "</td></tr>\n";
  }
  b += "</table>\n";
  page_foot(b);
}

}  // namespace scrivlox
