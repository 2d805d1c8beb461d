// The program-wide cross-references: the names of every line, gathered and paged.
#include "html/global_names.h"

#include <algorithm>

#include "html/site_names.h"
#include "xref/xref_store.h"

namespace scrivlox {

// Numbers the names of the run, gathers their uses and cuts them into list pages.
// collect_global_names walks the files twice in the same order: once to number and count the
// names, once to put each use into its name's own range of one shared array. It then sorts the
// wanted names and splits their ranges into pieces, which global_list prints a page at a time, so
// collecting has to come first. The names are views of the site's line text, so the site must
// outlive them.
static_assert(kClassicNameBytes == kSymbolWidth, "the pages group names as the store keeps them");

namespace {

LineRef line_ref(uint32_t file, uint32_t line) { return (LineRef(file) << 32) | line; }
uint32_t ref_file(LineRef r) { return uint32_t(r >> 32); }
uint32_t ref_line(LineRef r) { return uint32_t(r); }

}  // namespace

// Only for a name that got a place in a list: the others keep chunk 0 and an empty id.
std::string GlobalNames::href(uint32_t g) const {
  const GlobalName& gn = names[g];
  return chunk_page(gn.keyword ? "keys" : "vars", gn.chunk) + "#" + gn.id;
}

void collect_global_names(const SiteLinks& links, GlobalNames& out) {
  const Site& site = links.site;
  std::vector<GlobalName>& global = out.names;
  NameIndex index = name_index(site.language);
  std::vector<uint32_t> ids;  // the name of every use in run order
  for (const SiteFile& f : site.files) {
    for (uint32_t li = 0; li < f.lines.size(); ++li) {
      std::string_view t = f.line_text(f.lines[li]);
      for (const SiteName* n = f.names_begin(li); n != f.names_end(li); ++n) {
        std::string_view name = t.substr(n->start, n->size);
        auto [it, added] = index.try_emplace(name, uint32_t(global.size()));
        // The new entry lands at the number just put into the index. Its first use in the run
        // decides whether it counts as a keyword.
        if (added) global.push_back({name, (n->flags & kNameKeyword) != 0, 0, 0, 0, 0, {}});
        ++global[it->second].count;
        ids.push_back(it->second);
      }
    }
  }
  // The uses of each name together, in run order.
  uint32_t total = 0;
  // Counts of 3, 2 and 4 give ranges that start at 0, 3 and 5, with 9 uses in all.
  for (GlobalName& g : global) {
    g.first_use = total;
    total += g.count;
  }
  out.uses.assign(total, 0);
  std::vector<uint32_t> fill(global.size(), 0);
  std::size_t use = 0;
  // This walk must visit the uses exactly as the first did, because ids holds only their names'
  // numbers, one after another.
  for (uint32_t fi = 0; fi < site.files.size(); ++fi) {
    const SiteFile& f = site.files[fi];
    for (uint32_t li = 0; li < f.lines.size(); ++li) {
      for (const SiteName* n = f.names_begin(li); n != f.names_end(li); ++n) {
        uint32_t g = ids[use++];
        out.uses[global[g].first_use + fill[g]++] = line_ref(fi, li);
      }
    }
  }
  // In the reports' order: the store's text order, then the bytes.
  std::vector<std::pair<std::string, uint32_t>> keyed;
  for (uint32_t g = 0; g < global.size(); ++g)
    if (links.wanted_globally(global[g].keyword))
      keyed.push_back({collation_key(global[g].name), g});
  std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return global[a.second].name < global[b.second].name;
  });
  // Each list in pages of kUsesPerPage uses; a name with more uses than a page has room for
  // goes on over the following pages.
  for (bool keywords : {false, true}) {
    std::vector<uint32_t>& list = keywords ? out.key_names : out.var_names;
    std::vector<std::vector<Piece>>& pages = keywords ? out.key_pages : out.var_pages;
    // Even a list without names has one page, so that page 1 can be asked for.
    pages.assign(1, {});
    IdMaker ids;
    std::size_t room = kUsesPerPage;
    for (const auto& [key, g] : keyed) {
      GlobalName& gn = global[g];
      if (gn.keyword != keywords) continue;
      // A full page is left before the name's chunk is set, so the chunk is the page that holds
      // its first uses and no piece is empty.
      if (room == 0) {
        pages.emplace_back();
        room = kUsesPerPage;
      }
      gn.chunk = uint32_t(pages.size());
      gn.order = uint32_t(list.size());
      gn.id = ids.make(keywords ? "k-" : "v-", gn.name);
      list.push_back(g);
      uint32_t from = 0;
      // Were kUsesPerPage 10 and 6 uses still free, a name with 12 uses would get the piece 0 to 6
      // here and 6 to 12 on the next page, leaving room for 4.
      for (;;) {
        uint32_t n = uint32_t(std::min<std::size_t>(room, gn.count - from));
        pages.back().push_back({g, from, from + n});
        from += n;
        room -= n;
        if (from == gn.count) break;
        pages.emplace_back();
        room = kUsesPerPage;
      }
    }
  }
  out.index = std::move(index);
}

void global_list(std::string& b, const SiteLinks& links, const GlobalNames& g, bool keywords,
                 std::size_t chunk) {
  const Site& site = links.site;
  const std::vector<std::vector<Piece>>& pages = keywords ? g.key_pages : g.var_pages;
  b += "<table class=\"xref uses\">\n";
  for (const Piece& p : pages[chunk - 1]) {
    const GlobalName& gn = g.names[p.name];
    const bool first = p.from == 0;
    b += "<tr";
    // Only the piece with the name's first use carries the id, on the page href leads to.
    if (first) {
      b += " id=\"";
      b += gn.id;
      b += "\"";
    }
    b += "><th>";
    b += links.text(gn.name);
    if (!first) b += " <span class=\"where\">(continued)</span>";
    b += "</th><td>";
    // The uses under a heading for each file, and the routine's name where it changes (the
    // file's main program goes without: the heading names it).
    uint32_t last_file = UINT32_MAX;
    uint32_t last_routine = kNoRoutine;
    for (uint32_t u = p.from; u < p.to; ++u) {
      LineRef ref = g.uses[gn.first_use + u];
      // Uses stand in run order, so repeats on a line are neighbours. A piece's first use is not
      // compared with the page before: a line split between two pages is linked on both.
      if (u > p.from && ref == g.uses[gn.first_use + u - 1]) continue;  // a line names it twice
      const uint32_t file = ref_file(ref);
      const SiteLine& l = site.files[file].lines[ref_line(ref)];
      if (file != last_file) {
        last_file = file;
        last_routine = kNoRoutine;
        b += "<div class=\"in\">";
        b += links.text(links.shown(file));
        b += "</div>";
      }
      if (l.routine != last_routine) {
        last_routine = l.routine;
        if (l.routine != kNoRoutine && !site.routines[l.routine].main_program) {
          b += "<span class=\"where\">";
          b += links.routine_name(l.routine);
          b += "</span>";
        }
      }
      links.append_line_link(b, ref_file(ref), ref_line(ref));
      b += ' ';
    }
    b += "</td></tr>\n";
  }
  b += "</table>\n";
}

}  // namespace scrivlox
