// The page of one source file.
#include "html/file_page.h"

#include <algorithm>

#include "html/html_text.h"
#include "html/parallel_parts.h"
#include "html/site_names.h"
#include "platform/code_page.h"
#include "platform/dos.h"
#include "platform/text.h"
#include "xref/xref_store.h"

namespace scrivlox {

namespace {

// What the marks in front of a line say: the structures it stands in, outermost first.
constexpr const char* kMarksLegend =
    "<p class=\"legend\">Marks: <b>W</b> in a DO WHILE, <b>N</b> in a FOR loop, <b>S</b> in a "
    "SCAN, <b>T</b> in an IF before its ELSE, <b>F</b> after the ELSE, <b>1</b>, <b>2</b>, ... in "
    "that CASE of a DO CASE, <b>O</b> in its OTHERWISE; a blank in a TEXT block. Line numbers and "
    "marks are left out when code is copied.</p>\n";

// Why a call may have several targets, above the list of such calls.
constexpr const char* kAmbiguousHead =
    "<section id=\"ambiguous\">\n<h2>Calls with more than one target</h2>\n<p>Each of these "
    "finds no routine of its name in its own file, and the nearest place that has a routine or "
    "a program file of that name (the files SET PROCEDURE names, the calling file's folder and "
    "those above it, or the whole run) holds several, in different files: any of them may "
    "answer. A name counts to its first 10 characters (or as many as --significant says; whole "
    "names in a file with Visual FoxPro's own statements).</p>\n<ul>\n";

// A routine's table with more rows than this is folded, its caption the summary.
constexpr std::size_t kOpenTableRows = 20;

// The lines of a listing block, which the browser lays out only when it comes into view.
constexpr uint32_t kLinesPerBlock = 100;

}  // namespace

// Where a stretch of a line links: a called routine, a name's local or program-wide entry.
// Where a stretch of a line links, or how it is coloured.
enum class LinkTarget : uint8_t {
  kNone,
  kCall,        // a call with one target: a = the call
  kLocal,       // a name's row in its routine's table: a = routine, b = row
  kGlobal,      // a name's program-wide entry: a = the entry
  kKeyword,     // a keyword, coloured, with no link
  kDefinition,  // the name of a PROCEDURE or FUNCTION statement
  kPair,        // a structure's word: a = the line of its opener or closer
  kMacro,       // a name after "&", with no entry
  kString,      // a string, its quotation marks included
  kComment,     // a comment after the statement ("&&" ...)
};
struct FilePages::LinkSpan {
  uint32_t start, size;
  LinkTarget target;
  uint32_t a, b;
  bool macro = false;
};

// What rendering one line needs for itself, so that lines render on several threads.
struct FilePages::Scratch {
  std::vector<LinkSpan> spans;
};

FilePages::FilePages(const SiteLinks& links, const GlobalNames& names, const SitePictures& pictures)
    : links_(links), names_(names), pictures_(pictures) {
  const Site& site = links.site;
  for (const SiteFile& f : site.files) {
    for (const IncludeBlock& inc : f.includes) {
      if (include_pages_.count(inc.name)) continue;
      std::string page;
      for (std::size_t i = 0; i < site.files.size() && page.empty(); ++i)
        if (site.files[i].name == inc.name || same_file(site.files[i].name, inc.name))
          page = links.pages[i];
      include_pages_.emplace(inc.name, page);
    }
  }
  messages_at_.resize(site.files.size());
  for (uint32_t fi = 0; fi < site.files.size(); ++fi) {
    const std::vector<uint32_t>& messages = site.files[fi].messages;
    for (uint32_t i = 0; i < messages.size(); ++i)
      if (site.messages[messages[i]].line != kNoLine)
        messages_at_[fi].push_back({site.messages[messages[i]].line, i});
    std::stable_sort(messages_at_[fi].begin(), messages_at_[fi].end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  ambiguous_number_.assign(site.calls.size(), 0);
  for (const SiteFile& f : site.files) {
    uint32_t n = 0;
    for (uint32_t c : f.calls)
      if (site.calls[c].link == CallLink::kAmbiguous) ambiguous_number_[c] = ++n;
  }
  tables_.resize(site.routines.size(), LocalTables(site.language));
  // The program-wide list keeps the first spellings already; without it they are gathered here.
  if (site.language && names_.index.empty() && (links.s.local_vars || links.s.local_keys)) {
    for (const SiteFile& f : site.files) {
      for (uint32_t li = 0; li < f.lines.size(); ++li) {
        std::string_view t = f.line_text(f.lines[li]);
        for (const SiteName* n = f.names_begin(li); n != f.names_end(li); ++n) {
          std::string_view name = t.substr(n->start, n->size);
          if (first_spelling_.try_emplace(name, uint32_t(spellings_.size())).second)
            spellings_.push_back(name);
        }
      }
    }
  }
  state_ = std::make_unique<FileState[]>(site.files.size());
  for (uint32_t f = 0; f < site.files.size(); ++f) {
    const bool apart = !links.xref_pages[f].empty();
    sections_.push_back(apart ? base_of(links.xref_pages[f]) : std::string());
    listing_.push_back(apart ? base_of(links.pages[f]) : std::string());
  }
}

std::string_view FilePages::shown_name(std::string_view name) const {
  if (!links_.site.language) return name;
  if (!names_.index.empty()) {
    auto g = names_.index.find(name);
    if (g != names_.index.end()) return names_.names[g->second].name;
  }
  auto s = first_spelling_.find(name);
  return s == first_spelling_.end() ? name : spellings_[s->second];
}

std::string FilePages::to_listing(uint32_t file, const std::string& href) const {
  return !href.empty() && href[0] == '#' ? listing_[file] + href : href;
}

void FilePages::make_tables(uint32_t file) const {
  if (!links_.s.local_vars && !links_.s.local_keys) return;
  FileState& st = state_[file];
  std::lock_guard<std::mutex> lock(st.m);
  if (st.made) return;
  for (uint32_t r : links_.site.files[file].routines) tables_[r] = local_tables(file, r);
  st.made = true;
}

void FilePages::part_done(uint32_t file) const {
  FileState& st = state_[file];
  uint32_t left = st.left.load();
  while (left > 0 && !st.left.compare_exchange_weak(left, left - 1)) {
  }
  if (left != 1) return;  // not counted, or parts still to come
  std::lock_guard<std::mutex> lock(st.m);
  for (uint32_t r : links_.site.files[file].routines)
    tables_[r] = LocalTables(links_.site.language);
}

LocalTables FilePages::local_tables(uint32_t file, uint32_t r) const {
  const Site& site = links_.site;
  const SiteFile& f = site.files[file];
  const SiteRoutine& rt = site.routines[r];
  LocalTables t(site.language);
  auto add = [&](std::string_view line, const SiteName* s, uint32_t li) {
    std::string_view name = line.substr(s->start, s->size);
    auto [it, added] = t.index.try_emplace(name, uint32_t(t.names.size()));
    if (added) t.names.push_back({shown_name(name), (s->flags & kNameKeyword) != 0, {}});
    std::vector<uint32_t>& lines = t.names[it->second].lines;
    if (lines.empty() || lines.back() != li) lines.push_back(li);
  };
  // Under the lines' rules the PROCEDURE or FUNCTION word that opens a routine belongs to the
  // routine it ends, as in the listing's reports.
  auto opening_word = [&](uint32_t routine) -> const SiteName* {
    const SiteRoutine& o = site.routines[routine];
    if (site.language || o.main_program || o.first_line >= o.end_line) return nullptr;
    const SiteName* s = f.names_begin(o.first_line);
    return s != f.names_end(o.first_line) && (s->flags & kNameKeyword) ? s : nullptr;
  };
  const SiteName* own_opener = opening_word(r);
  for (uint32_t li = rt.first_line; li < rt.end_line; ++li) {
    std::string_view line = f.line_text(f.lines[li]);
    for (const SiteName* s = f.names_begin(li); s != f.names_end(li); ++s)
      if (s != own_opener) add(line, s, li);
  }
  // A file's routines are consecutive.
  if (r + 1 < site.routines.size() && site.routines[r + 1].file == rt.file) {
    const uint32_t first = site.routines[r + 1].first_line;
    if (const SiteName* s = opening_word(r + 1)) add(f.line_text(f.lines[first]), s, first);
  }
  std::vector<std::pair<std::string, uint32_t>> keyed;
  for (uint32_t i = 0; i < t.names.size(); ++i)
    keyed.push_back({collation_key(t.names[i].name), i});
  std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return t.names[a.second].name < t.names[b.second].name;
  });
  LocalTables sorted(site.language);
  IdMaker ids;
  const std::string prefix = links_.anchors[r] + ".";
  for (const auto& k : keyed) {
    sorted.index.emplace(t.names[k.second].name, uint32_t(sorted.names.size()));
    sorted.ids.push_back(ids.make(prefix, t.names[k.second].name));
    sorted.names.push_back(std::move(t.names[k.second]));
  }
  return sorted;
}

// Where a name in the code links: its routine's table, else the program-wide one. Keywords
// and the routine's own name are coloured, not linked.
FilePages::LinkSpan FilePages::name_target(const SiteLine& l, std::string_view name,
                                           const SiteName& at) const {
  const SiteSettings& s = links_.s;
  const bool macro = (at.flags & kNameMacro) != 0;
  if (at.flags & kNameKeyword) return {at.start, at.size, LinkTarget::kKeyword, 0, 0};
  if (at.flags & kNameRoutineName) return {at.start, at.size, LinkTarget::kDefinition, 0, 0};
  if (l.routine != kNoRoutine && (s.local_vars || s.local_keys)) {
    const LocalTables& t = tables_[l.routine];
    auto it = t.index.find(name);
    if (it != t.index.end() && links_.wanted_locally(t.names[it->second].keyword))
      return {at.start, at.size, LinkTarget::kLocal, l.routine, it->second, macro};
  }
  if (!names_.index.empty()) {
    auto g = names_.index.find(name);
    if (g != names_.index.end() && links_.wanted_globally(names_.names[g->second].keyword))
      return {at.start, at.size, LinkTarget::kGlobal, g->second, 0, macro};
  }
  return {at.start, at.size, macro ? LinkTarget::kMacro : LinkTarget::kNone, 0, 0};
}

void FilePages::code_text(std::string& b, uint32_t file, uint32_t li, std::size_t& next_call,
                          Scratch& sc) const {
  const Site& site = links_.site;
  const SiteFile& f = site.files[file];
  const SiteLine& l = f.lines[li];
  std::string_view t = f.line_text(l);
  const std::size_t first_call = next_call;
  while (next_call < f.calls.size() && site.calls[f.calls[next_call]].line == li) ++next_call;
  if (!links_.cp.single_byte() || l.role == LineRole::kComment) {
    // A comment is one colour. Byte offsets mean nothing in a multi-byte code page: there the
    // text goes without links or colours.
    const bool comment = l.role == LineRole::kComment;
    if (comment) b += "<i>";
    append_source_text(t, links_.cp, b);
    if (comment) b += "</i>";
    return;
  }
  sc.spans.clear();
  if (l.pair != kNoLine && l.pair_size > 0)
    sc.spans.push_back({l.pair_start, l.pair_size, LinkTarget::kPair, l.pair, 0});
  for (uint32_t k = f.literal_from[li]; k < f.literal_from[li + 1]; ++k) {
    const SiteName& s = f.literals[k];
    sc.spans.push_back(
        {s.start, s.size, s.flags ? LinkTarget::kComment : LinkTarget::kString, 0, 0});
  }
  for (std::size_t k = first_call; k < next_call; ++k)
    sc.spans.push_back({site.calls[f.calls[k]].start, site.calls[f.calls[k]].size,
                        LinkTarget::kCall, f.calls[k], 0});
  const std::size_t fixed = sc.spans.size();
  for (const SiteName* n = f.names_begin(li); n != f.names_end(li); ++n) {
    bool covered = false;
    for (std::size_t k = 0; k < fixed; ++k)
      if (n->start < sc.spans[k].start + sc.spans[k].size && sc.spans[k].start < n->start + n->size)
        covered = true;
    if (covered) continue;
    LinkSpan span = name_target(l, t.substr(n->start, n->size), *n);
    if (span.target != LinkTarget::kNone) sc.spans.push_back(span);
  }
  if (fixed > 0)
    std::sort(sc.spans.begin(), sc.spans.end(),
              [](const LinkSpan& a, const LinkSpan& b) { return a.start < b.start; });
  // Each colour is one short element of its own (see the style sheet): a keyword <b>, a comment
  // <i>, a string <u>, a routine's name where it is defined <dfn>; a name or call is a link.
  uint32_t at = 0;
  for (const LinkSpan& span : sc.spans) {
    if (span.start < at) continue;
    append_source_text(t.substr(at, span.start - at), links_.cp, b);
    const char* close = "</a>";
    switch (span.target) {
      case LinkTarget::kCall: {
        const CallSite& call = site.calls[span.a];
        switch (call.link) {
          case CallLink::kOne:
            b += "<a class=call href=";
            b += links_.routine_href(file, call.callee);
            b += '>';
            break;
          case CallLink::kAmbiguous:
            b += "<a class=\"call amb\" title=\"" + std::to_string(call.candidates.size()) +
                 " routines of this name\" href=\"#amb-" +
                 std::to_string(ambiguous_number_[span.a]) + "\">";
            break;
          case CallLink::kUnresolved:
            b += "<span class=unres title=\"No routine or file of the run has this name\">";
            close = "</span>";
            break;
          case CallLink::kNotResolvable:
            b += "<span class=mac title=\"A call through a macro or an expression\">";
            close = "</span>";
            break;
        }
        break;
      }
      case LinkTarget::kLocal:
        b += span.macro ? "<a class=mac href=" : "<a href=";
        b += to_sections(file);
        b += '#';
        b += tables_[span.a].ids[span.b];
        b += '>';
        break;
      case LinkTarget::kGlobal:
        b += span.macro ? "<a class=mac href=" : "<a href=";
        b += links_.root(file);
        b += names_.href(span.a);
        b += '>';
        break;
      case LinkTarget::kPair:
        b += "<a class=k href=#";
        links_.append_line_id(b, f.lines[span.a]);
        b += ">";
        break;
      case LinkTarget::kKeyword:
        b += "<b>";
        close = "</b>";
        break;
      case LinkTarget::kDefinition:
        b += "<dfn>";
        close = "</dfn>";
        break;
      case LinkTarget::kString:
        b += "<u>";
        close = "</u>";
        break;
      case LinkTarget::kComment:
        b += "<i>";
        close = "</i>";
        break;
      default:
        b += "<span class=mac>";
        close = "</span>";
        break;
    }
    append_source_text(t.substr(span.start, span.size), links_.cp, b);
    b += close;
    at = span.start + span.size;
  }
  append_source_text(t.substr(at), links_.cp, b);
}

void FilePages::include_open(std::string& b, uint32_t file, uint32_t block) const {
  const IncludeBlock& inc = links_.site.files[file].includes[block - 1];
  b += "<div class=\"inc\" id=\"I" + std::to_string(block) + "\"><div class=\"inc-name\">INCLUDE ";
  auto page = include_page(inc.name);
  if (page.empty()) {
    b += links_.text(inc.name);
  } else {
    append_link(b, links_.root(file) + page, links_.text(inc.name));
  }
  b += "</div>\n";
}

// The page of an included file that is also a source of the run, or "" (found beforehand).
std::string FilePages::include_page(const std::string& name) const {
  auto it = include_pages_.find(name);
  return it == include_pages_.end() ? std::string() : it->second;
}

void FilePages::lines(std::string& b, uint32_t file, uint32_t from, uint32_t to) const {
  make_tables(file);
  lines_part(b, file, from, to);
  part_done(file);
}

void FilePages::lines_part(std::string& b, uint32_t file, uint32_t from, uint32_t to) const {
  const Site& site = links_.site;
  const SiteFile& f = site.files[file];
  Scratch sc;
  std::vector<uint32_t> open;  // include blocks, innermost last
  std::size_t next_block = 1;
  for (; next_block <= f.includes.size(); ++next_block) {
    const IncludeBlock& inc = f.includes[next_block - 1];
    if (inc.first_line >= from) break;
    if (inc.end_line >= from) open.push_back(uint32_t(next_block));
  }
  std::size_t next_call =
      std::size_t(std::partition_point(f.calls.begin(), f.calls.end(),
                                       [&](uint32_t c) { return site.calls[c].line < from; }) -
                  f.calls.begin());
  std::size_t next_routine = std::size_t(
      std::partition_point(f.routines.begin(), f.routines.end(),
                           [&](uint32_t r) { return site.routines[r].first_line < from; }) -
      f.routines.begin());
  const auto& messages = messages_at_[file];
  std::size_t next_message =
      std::size_t(std::partition_point(messages.begin(), messages.end(),
                                       [&](const auto& m) { return m.first < from; }) -
                  messages.begin());
  // The lines stand in blocks of at most kLinesPerBlock lines of one file, each closed before an
  // INCLUDE block opens or closes and at the end of the part, so that a block never straddles
  // one: the browser lays out only the blocks in view, and each block numbers its own lines.
  uint32_t in_block = 0;  // lines in the open block; 0: none is open
  auto close_block = [&] {
    if (in_block) b += "</div>\n";
    in_block = 0;
  };
  auto blocks_at = [&](uint32_t li) {
    for (;;) {
      while (!open.empty() && f.includes[open.back() - 1].end_line <= li) {
        close_block();
        b += "</div>\n";
        open.pop_back();
      }
      if (next_block <= f.includes.size() && f.includes[next_block - 1].first_line == li) {
        close_block();
        include_open(b, file, uint32_t(next_block));
        open.push_back(uint32_t(next_block++));
        continue;
      }
      break;
    }
  };
  for (uint32_t li = from; li < to; ++li) {
    blocks_at(li);
    const SiteLine& l = f.lines[li];
    if (in_block == kLinesPerBlock) close_block();
    const bool first_in_block = !in_block;
    if (first_in_block) b += "<div class=b>\n";
    ++in_block;
    while (next_routine < f.routines.size() &&
           site.routines[f.routines[next_routine]].first_line <= li) {
      uint32_t r = f.routines[next_routine++];
      if (site.routines[r].main_program) continue;
      b += "<div class=\"routine-start\" id=\"" + links_.anchors[r] + "\">";
      append_link(b, to_sections(file) + "#" + links_.section_id(r), links_.routine_name(r));
      b += "</div>\n";
    }
    // One element per line: the number and the marks are drawn by the style sheet (a counter,
    // and the data-m attribute), so copying takes only the code. The line end stands after
    // the element, where a browser drops it.
    b += "<p id=";
    links_.append_line_id(b, l);
    // A block's lines count from its first line's number. The count starts at that line, not
    // at the block, which keeps its counters to itself while it is out of view.
    if (first_in_block && l.number > 1) {
      b += " style=\"counter-reset:n ";
      append_number(b, uint32_t(l.number - 1));
      b += '"';
    }
    std::string_view marks = f.line_marks(l);
    if (!marks.empty()) {
      b += " data-m=\"";
      append_source(marks, links_.cp, b);
      b += '"';
    }
    b += '>';
    code_text(b, file, li, next_call, sc);
    b += "</p>\n";
    for (; next_message < messages.size() && messages[next_message].first == li; ++next_message) {
      uint32_t k = messages[next_message].second;
      b += "<div class=\"msg\" id=\"M" + std::to_string(k + 1) + "\">" +
           links_.text(site.messages[f.messages[k]].text) + "</div>\n";
    }
  }
  close_block();
  if (to < f.lines.size()) return;
  blocks_at(uint32_t(f.lines.size()));
  while (!open.empty()) {
    b += "</div>\n";
    open.pop_back();
  }
  if (to_sections(file).empty()) return;
  b += "</section>\n";
  page_foot(b);
}

void FilePages::local_table(std::string& b, uint32_t file, const LocalTables& t,
                            bool keywords) const {
  const char* caption =
      keywords ? "Local keyword cross-reference" : "Local variable cross-reference";
  std::size_t rows = 0;
  for (const LocalName& n : t.names) rows += n.keyword == keywords;
  if (rows == 0) return;  // a routine of comments alone: no empty table
  const bool folded = rows > kOpenTableRows;
  const SiteFile& site_file = links_.site.files[file];
  if (folded)
    b += std::string("<details><summary>") + caption + " (" + std::to_string(rows) +
         " names)</summary>\n<table class=\"xref\">\n";
  else
    b += std::string("<table class=\"xref\">\n<caption>") + caption + "</caption>\n";
  // A row's end tags are implied by the next row (as a line's are): a table of a long routine
  // has thousands of them.
  for (uint32_t i = 0; i < t.names.size(); ++i) {
    const LocalName& n = t.names[i];
    if (n.keyword != keywords) continue;
    // The name leads to its program-wide entry where there is one.
    b += "<tr id=";
    b += t.ids[i];
    b += "><th>";
    auto g = names_.index.empty() ? names_.index.end() : names_.index.find(n.name);
    if (g != names_.index.end() && links_.wanted_globally(names_.names[g->second].keyword)) {
      b += "<a href=";
      b += links_.root(file);
      b += names_.href(g->second);
      b += '>';
      b += links_.text(n.name);
      b += "</a>";
    } else {
      b += links_.text(n.name);
    }
    b += "<td>";
    for (std::size_t k = 0; k < n.lines.size(); ++k) {
      const SiteLine& l = site_file.lines[n.lines[k]];
      if (k > 0) b += ' ';
      b += "<a href=";
      b += listing_[file];
      b += '#';
      links_.append_line_id(b, l);
      b += '>';
      if (l.block)
        b += links_.line_label(file, n.lines[k]);
      else
        append_number(b, uint32_t(l.number));
      b += "</a>";
    }
    b += '\n';
  }
  b += folded ? "</table>\n</details>\n" : "</table>\n";
}

bool FilePages::shown_routine(uint32_t r) const {
  const SiteRoutine& rt = links_.site.routines[r];
  return !rt.main_program || rt.first_line < rt.end_line;
}

void FilePages::routine_section(std::string& b, uint32_t file, uint32_t r,
                                const LocalTables& t) const {
  const Site& site = links_.site;
  const SiteRoutine& rt = site.routines[r];
  b += "<section class=\"routine\" id=\"" + links_.section_id(r) + "\">\n<h3>" +
       links_.routine_name(r) + "</h3>\n<p>";
  if (rt.first_line < rt.end_line) {
    b += "Line ";
    append_link(b, to_listing(file, "#" + links_.line_id(file, rt.first_line)),
                links_.line_label(file, rt.first_line));
  } else {
    b += "No lines";
  }
  b += rt.main_program ? ", the main program of the file.</p>\n" : ".</p>\n";
  // Calls made from this routine: each target once, with the number of calls and their lines,
  // in the order of the first call; ambiguous and unresolved calls by the name they call.
  std::vector<uint32_t> made;
  for (uint32_t c : site.files[file].calls)
    if (site.calls[c].caller == r && !site.calls[c].set_procedure) made.push_back(c);
  auto key = [&](uint32_t c) {
    const CallSite& call = site.calls[c];
    return call.link == CallLink::kOne ? "#" + std::to_string(call.callee)
                                       : std::to_string(int(call.link)) + upper(call.name);
  };
  std::unordered_map<std::string, std::size_t> place;
  for (uint32_t c : made) place.emplace(key(c), place.size());
  std::stable_sort(made.begin(), made.end(),
                   [&](uint32_t a, uint32_t b) { return place[key(a)] < place[key(b)]; });
  if (!made.empty()) {
    b += "<p class=\"calls\">Calls: ";
    for (std::size_t i = 0; i < made.size();) {
      const CallSite& first = site.calls[made[i]];
      std::size_t end = i;
      while (end < made.size() && key(made[end]) == key(made[i])) ++end;
      switch (first.link) {
        case CallLink::kOne:
          append_link(b, to_listing(file, links_.routine_href(file, first.callee)),
                      links_.routine_name(first.callee));
          break;
        case CallLink::kAmbiguous:
          b += links_.text(first.name) + " (one of " + std::to_string(first.candidates.size()) +
               " routines)";
          break;
        case CallLink::kUnresolved:
          b += "<span class=\"unres\">" + links_.text(first.name) + "</span> (nothing in the run)";
          break;
        case CallLink::kNotResolvable:
          b += "<span class=\"mac\">" + links_.text(first.name) + "</span> (not resolvable)";
          break;
      }
      b += end - i == 1 ? " (1 call: " : " (" + std::to_string(end - i) + " calls: ";
      for (std::size_t k = i; k < end; ++k) {
        const CallSite& call = site.calls[made[k]];
        if (k > i) b += ", ";
        if (call.line == kNoLine) {
          b += "no line";
        } else {
          append_link(b, to_listing(file, "#" + links_.line_id(file, call.line)),
                      "line " + links_.line_label(file, call.line));
        }
      }
      b += ") ";
      i = end;
    }
    b += "</p>\n";
  }
  const std::vector<uint32_t>& from = links_.callers[r];
  if (!from.empty()) {
    b += "<p class=\"called\">Called from: ";
    for (std::size_t i = 0; i < from.size() && i < kCallersShown; ++i) {
      const CallSite& call = site.calls[from[i]];
      std::string who = call.caller == kNoRoutine ? links_.text(links_.shown(call.file))
                                                  : links_.routine_name(call.caller);
      if (call.line == kNoLine) {
        b += who;
      } else {
        append_link(b, to_listing(file, links_.line_href(file, call.file, call.line)),
                    who + " line " + links_.line_label(call.file, call.line));
      }
      if (call.link == CallLink::kAmbiguous)
        b += " (one of " + std::to_string(call.candidates.size()) + ")";
      b += ' ';
    }
    if (from.size() > kCallersShown)
      b += "and " + std::to_string(from.size() - kCallersShown) + " more calls.";
    b += "</p>\n";
  }
  if (r < pictures_.routines.size()) b += pictures_.routines[r];
  if (links_.s.local_vars) local_table(b, file, t, false);
  if (links_.s.local_keys) local_table(b, file, t, true);
  b += "</section>\n";
}

void FilePages::head(std::string& b, uint32_t file) const {
  const Site& site = links_.site;
  const SiteFile& f = site.files[file];
  const std::string& root = links_.root(file);
  std::string name = links_.text(links_.shown(file));
  page_head(b, name + ": source, routines and calls - " + links_.text(links_.s.title), root);
  b += "<header>\n<nav>";
  append_link(b, root + kIndexFile, "Table of contents");
  if (file > 0) append_link(b, links_.page_href(file, file - 1), "Previous file");
  if (file + 1 < site.files.size()) append_link(b, links_.page_href(file, file + 1), "Next file");
  append_link(b, "#listing", "Listing");
  append_link(b, to_sections(file) + "#cross-references", "Cross-references");
  b += "</nav>\n<h1>" + name + "</h1>\n</header>\n";
  b += "<section id=\"messages\">\n<h2>Messages</h2>\n";
  if (f.messages.empty()) {
    b += "<p>None.</p>\n";
  } else {
    b += "<ul>\n";
    for (uint32_t m : f.messages) {
      const SiteMessage& msg = site.messages[m];
      b += "<li>";
      if (msg.line != kNoLine) {
        append_link(b, "#" + links_.line_id(file, msg.line),
                    "Line " + links_.line_label(file, msg.line));
        b += ": ";
      }
      b += links_.text(msg.text) + "</li>\n";
    }
    b += "</ul>\n";
  }
  b += "</section>\n";
  b += "<section id=\"routines\">\n<h2>Routines</h2>\n<table>\n<tr><th>Routine</th><th>Line</th>"
       "<th>Called from</th></tr>\n";
  for (uint32_t r : f.routines) {
    if (!shown_routine(r)) continue;
    const SiteRoutine& rt = site.routines[r];
    b += "<tr><td>";
    append_link(b, to_sections(file) + "#" + links_.section_id(r), links_.routine_name(r));
    b += "</td><td>";
    if (rt.first_line < rt.end_line)
      append_link(b, links_.routine_href(file, r), links_.line_label(file, rt.first_line));
    b += "</td><td>" + std::to_string(links_.callers[r].size()) + "</td></tr>\n";
  }
  b += "</table>\n</section>\n<section id=\"calls\">\n<h2>Calls</h2>\n";
  if (!pictures_.files[file].empty()) {
    b += "<object class=\"graph\" type=\"image/svg+xml\" data=\"" + base_of(pictures_.files[file]) +
         "\">The picture of the calls of this file.</object>\n";
  } else {
    b += "<p class=\"note\">" + pictures_.notes[file] + "</p>\n";
  }
  b += "</section>\n";
  ambiguous_calls(b, file);
  b += "<section id=\"listing\" class=\"listing\">\n<h2>Listing</h2>\n";
  b += kMarksLegend;
}

// The calls of the file that several routines of the run may answer, each with its candidates
// and their files: where an ambiguous call in the code links.
void FilePages::ambiguous_calls(std::string& b, uint32_t file) const {
  const Site& site = links_.site;
  bool any = false;
  for (uint32_t c : site.files[file].calls) {
    const CallSite& call = site.calls[c];
    if (call.link != CallLink::kAmbiguous) continue;
    if (!any) b += kAmbiguousHead;
    any = true;
    b += "<li id=\"amb-" + std::to_string(ambiguous_number_[c]) + "\">";
    if (call.line != kNoLine)
      append_link(b, "#" + links_.line_id(file, call.line),
                  "Line " + links_.line_label(file, call.line));
    b += ": " + links_.text(call.name) + " may be ";
    for (std::size_t k = 0; k < call.candidates.size(); ++k) {
      const uint32_t r = call.candidates[k];
      if (k > 0) b += k + 1 == call.candidates.size() ? " or " : ", ";
      append_link(b, links_.routine_href(file, r), links_.routine_name(r));
      b += " in " + links_.text(links_.shown(site.routines[r].file));
    }
    b += "</li>\n";
  }
  if (any) b += "</ul>\n</section>\n";
}

void FilePages::tail(std::string& b, uint32_t file, uint32_t from, uint32_t to) const {
  make_tables(file);
  const SiteFile& f = links_.site.files[file];
  if (from == 0 && !to_sections(file).empty()) {
    // The page of a long file's sections.
    const std::string& root = links_.root(file);
    std::string name = links_.text(links_.shown(file));
    page_head(
        b, name + ": routines, their calls and cross-references - " + links_.text(links_.s.title),
        root);
    b += "<header>\n<nav>";
    append_link(b, root + kIndexFile, "Table of contents");
    append_link(b, listing_[file], "Source");
    append_link(b, listing_[file] + "#listing", "Listing");
    b += "</nav>\n<h1>" + name + "</h1>\n</header>\n";
  } else if (from == 0) {
    b += "</section>\n";
  }
  if (from == 0)
    b += "<section id=\"cross-references\">\n<h2>Routines, their calls and "
         "cross-references</h2>\n";
  for (uint32_t i = from; i < to; ++i)
    if (shown_routine(f.routines[i]))
      routine_section(b, file, f.routines[i], tables_[f.routines[i]]);
  part_done(file);
  if (to < f.routines.size()) return;
  b += "</section>\n";
  page_foot(b);
}

}  // namespace scrivlox
