// The pages of the site: index, list pages, one page per file, the style sheet, the pictures.
#include "html/site_writer.h"

#include <algorithm>
#include <thread>
#include <unordered_map>

#include "html/call_graph.h"
#include "html/html_text.h"
#include "html/line_tokens.h"
#include "html/parallel_parts.h"
#include "html/source_tokens.h"
#include "platform/code_page.h"
#include "platform/dos.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "xref/xref_store.h"

namespace scrivlox {

namespace {

constexpr uint32_t kLinesPerPart = 5000;
constexpr uint32_t kRoutinesPerPart = 200;
constexpr std::size_t kPageNameRoom = 40;
constexpr const char* kStyleFile = "style.css";
constexpr const char* kIndexFile = "index.html";

constexpr const char* kStyle = R"(body { font-family: sans-serif; margin: 1em 2em; color: #1d2330; }
h1 { font-size: 1.4em; } h2 { font-size: 1.2em; margin-top: 1.5em; } h3 { font-size: 1.05em; }
a { color: #1f4fa8; text-decoration: none; } a:hover { text-decoration: underline; }
nav { margin: .5em 0; } nav a { margin-right: 1em; }
table { border-collapse: collapse; } th, td { text-align: left; vertical-align: top; padding: 2px 8px; }
tr:nth-child(even) { background: #f3f5f9; }
.listing { font-family: monospace; font-size: 13px; line-height: 1.35; }
.listing h2 { font-family: sans-serif; font-size: 1.2em; }
.l { white-space: pre; } .l:target { background: #fff3b0; }
.n { display: inline-block; width: 6ch; text-align: right; margin-right: 1ch; color: #7b8496; }
.m { color: #8a5a00; } .code { color: #101010; }
.code a { color: inherit; } .code a.call { color: #0b6b2e; font-weight: bold; }
.code a:hover { color: #1f4fa8; }
.msg { white-space: pre-wrap; color: #a40000; background: #ffecec; border-left: 4px solid #d00000;
  padding: 1px 6px; margin: 2px 0 2px 7ch; font-family: sans-serif; }
.msg::before { content: "\26A0  "; }
.inc { border-left: 3px solid #9db3d6; margin-left: 7ch; padding-left: 4px; }
.inc-name { font-family: sans-serif; font-size: 12px; color: #4a5a75; }
.routine-start { font-family: sans-serif; font-size: 12px; color: #4a5a75; margin: 6px 0 0 7ch;
  border-top: 1px solid #c8d0de; }
.note { color: #6b4a00; background: #fff7e0; padding: 4px 8px; }
.xref td a { margin-right: .6em; } .xref th { font-family: monospace; font-weight: normal; }
.uses .where { color: #4a5a75; margin-right: .4em; }
object.graph { max-width: 100%; }
)";

using LineRef = uint64_t;  // file << 32 | line
LineRef line_ref(uint32_t file, uint32_t line) { return (LineRef(file) << 32) | line; }
uint32_t ref_file(LineRef r) { return uint32_t(r >> 32); }
uint32_t ref_line(LineRef r) { return uint32_t(r); }

std::string base_of(const std::string& name) {
  std::size_t sep = last_separator(name);
  return sep == std::string::npos ? name : name.substr(sep + 1);
}

// One list of the index split in pages: chunk 1 stands in index.html, chunk k in <stem>-k.html.
std::string chunk_page(const std::string& stem, std::size_t chunk) {
  return chunk <= 1 ? std::string(kIndexFile) : stem + "-" + std::to_string(chunk) + ".html";
}

// Names as the run groups them: byte for byte under the lines' rules, case-blind under the
// language's (the entry keeps the spelling it met first).
struct NameHash {
  bool fold = false;
  std::size_t operator()(std::string_view s) const {
    if (!fold) return std::hash<std::string_view>{}(s);
    uint64_t h = 14695981039346656037ull;
    for (char c : s) {
      h ^= static_cast<unsigned char>(to_upper(c));
      h *= 1099511628211ull;
    }
    return std::size_t(h);
  }
};
struct NameEqual {
  bool fold = false;
  bool operator()(std::string_view a, std::string_view b) const {
    if (!fold || a.size() != b.size()) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (to_upper(a[i]) != to_upper(b[i])) return false;
    return true;
  }
};
using NameIndex = std::unordered_map<std::string_view, uint32_t, NameHash, NameEqual>;
NameIndex name_index(bool fold) { return NameIndex(0, NameHash{fold}, NameEqual{fold}); }

// A program-wide name and the run-order range of its uses.
struct GlobalName {
  std::string_view name;
  bool keyword = false;
  uint32_t count = 0;
  uint32_t first_use = 0;
  uint32_t chunk = 0;  // the list page where its entry starts
  uint32_t order = 0;  // its place in its list, for the entry's id
};

// A run of one name's uses on one page of its list.
struct Piece {
  uint32_t name;
  uint32_t from, to;
};

// A routine's name in its local table: the lines that use it, in order.
struct LocalName {
  std::string_view name;
  bool keyword = false;
  std::vector<uint32_t> lines;
};

// Where a stretch of a line links: a called routine, a name's local or program-wide entry.
enum class Target : uint8_t { kNone, kCall, kLocal, kGlobal };
struct Span {
  uint32_t start, size;
  Target target;
  uint32_t a, b;  // routine (and name in its table) or program-wide name
};

// What rendering one line needs for itself, so that lines render on several threads.
struct Scratch {
  std::vector<TokenSpan> names;
  std::vector<Span> spans;
};

enum class PartKind : uint8_t { kIndex, kList, kFileHead, kFileLines, kFileTail };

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

class Writer {
 public:
  Writer(const Site& site, CodePage& cp, const SiteSettings& s)
      : site_(site), cp_(cp), s_(s), global_index_(name_index(site.language)) {}

  bool run(std::string& error) {
    if (!make_directories(s_.directory, error)) return false;
    dir_ = resolve_name(s_.directory);
    if (dir_.empty() || dir_.back() != '/') dir_ += '/';
    for (const std::string& name : s_.protected_files) {
      FileIdentity id;
      if (file_identity(name, id)) protected_.push_back(id);
    }
    // A multi-byte code page decodes through one iconv state: one thread then.
    threads_ = cp_.single_byte() ? std::max(1u, std::thread::hardware_concurrency()) : 1;
    for (std::size_t i = 0; i < site_.files.size(); ++i)
      pages_.push_back(page_name(i + 1, site_.files[i].name));
    callers_.resize(site_.routines.size());
    for (uint32_t c = 0; c < site_.calls.size(); ++c)
      if (site_.calls[c].callee != kNoRoutine) callers_[site_.calls[c].callee].push_back(c);
    prepare();
    if (s_.global_vars || s_.global_keys) collect_global_names();
    plan_parts();
    // Every name of the site is looked at before anything is written: a site that would replace
    // a source is not begun.
    if (!replaces_nothing()) {
      error = error_;
      return false;
    }
    draw_pictures();
    if (!write_text(kStyleFile, kStyle)) {
      error = error_;
      return false;
    }
    OutputFile out;
    bool ok = render_in_order(
        parts_.size(), threads_, [&](std::size_t i, std::string& text) { render(parts_[i], text); },
        [&](std::size_t i, std::string& text) {
          const Part& part = parts_[i];
          if (part.first && !open_page(out, part.page)) return false;
          out.write(text);
          return !part.last || close_page(out);
        });
    if (!ok) error = error_;
    return ok;
  }

 private:
  static std::size_t chunks(std::size_t items, std::size_t per_page) {
    return items == 0 ? 1 : (items + per_page - 1) / per_page;
  }

  // ---- files -------------------------------------------------------------------------------
  bool replaces_nothing() {
    if (protected_.empty()) return true;
    std::vector<std::string> names = {kStyleFile};
    for (const Part& p : parts_)
      if (p.first) names.push_back(p.page);
    for (const std::string& page : pages_) names.push_back(picture_name(page));
    for (const std::string& name : names) {
      FileIdentity id;
      if (file_identity(dir_ + name, id) &&
          std::find(protected_.begin(), protected_.end(), id) != protected_.end()) {
        error_ = dir_ + name + " is a source of the run; the site is not written over it";
        return false;
      }
    }
    return true;
  }
  static std::string picture_name(const std::string& page) {
    return page.substr(0, page.size() - 5) + ".svg";
  }

  bool open_page(OutputFile& out, const std::string& name) {
    std::string path = dir_ + name;
    FileIdentity id;
    if (file_identity(path, id) &&
        std::find(protected_.begin(), protected_.end(), id) != protected_.end()) {
      error_ = path + " is a source of the run; the site is not written over it";
      return false;
    }
    if (!out.open(path)) {
      error_ = path + ": " + out.error();
      return false;
    }
    return true;
  }
  bool close_page(OutputFile& out) {
    if (!out.close()) {
      error_ = out.path() + ": " + out.error();
      return false;
    }
    return true;
  }
  bool write_text(const std::string& name, std::string_view text) {
    OutputFile out;
    if (!open_page(out, name)) return false;
    out.write(text.data(), text.size());
    return close_page(out);
  }

  void page_head(std::string& b, const std::string& title) {
    b += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    b += title;
    b += "</title>\n<link rel=\"stylesheet\" href=\"";
    b += kStyleFile;
    b += "\">\n</head>\n<body>\n";
  }
  static void page_foot(std::string& b) { b += "</body>\n</html>\n"; }

  // ---- names and links ---------------------------------------------------------------------
  std::string text(std::string_view bytes) { return display_text(bytes, cp_); }
  std::string label_utf8(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    cp_.decode(bytes, out);
    return out;
  }

  std::string line_id(uint32_t file, uint32_t line) const {
    const SiteLine& l = site_.files[file].lines[line];
    std::string id = l.block ? "I" + std::to_string(l.block) + "-L" : "L";
    return id + std::to_string(l.number);
  }
  void append_line_id(std::string& b, const SiteLine& l) const {
    if (l.block) {
      b += 'I';
      append_number(b, l.block);
      b += '-';
    }
    b += 'L';
    append_number(b, uint32_t(l.number));
  }
  // A link to a line of a page, from another page, its number as the text.
  void append_line_link(std::string& b, uint32_t file, uint32_t line) {
    const SiteLine& l = site_.files[file].lines[line];
    b += "<a href=\"";
    b += pages_[file];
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
  std::string line_href(uint32_t from, uint32_t file, uint32_t line) const {
    return (from == file ? std::string() : pages_[file]) + "#" + line_id(file, line);
  }
  // The number of a line as a reader sees it: an included line names its file.
  std::string line_label(uint32_t file, uint32_t line) {
    const SiteFile& f = site_.files[file];
    const SiteLine& l = f.lines[line];
    std::string n = std::to_string(l.number);
    return l.block ? text(base_of(f.includes[l.block - 1].name)) + ":" + n : n;
  }
  std::string routine_href(uint32_t from, uint32_t r) const {
    const SiteRoutine& rt = site_.routines[r];
    if (rt.first_line < rt.end_line) return line_href(from, rt.file, rt.first_line);
    return pages_[rt.file];
  }
  std::string routine_name(uint32_t r) { return text(site_.routines[r].name); }
  void link(std::string& b, const std::string& href, const std::string& inner) {
    b += "<a href=\"";
    b += href;
    b += "\">";
    b += inner;
    b += "</a>";
  }

  bool is_keyword(std::string_view name) const { return s_.is_keyword && s_.is_keyword(name); }
  bool wanted_globally(bool keyword) const { return keyword ? s_.global_keys : s_.global_vars; }

  // ---- program-wide names ------------------------------------------------------------------
  void collect_global_names() {
    NameIndex index = name_index(site_.language);
    std::vector<TokenSpan> names;
    std::vector<uint32_t> ids;  // the name of every use in run order
    for (const SiteFile& f : site_.files) {
      LineTokens tokens(f);
      for (uint32_t li = 0; li < f.lines.size(); ++li) {
        std::string_view t = f.line_text(f.lines[li]);
        tokens.names(li, names);
        for (const TokenSpan& n : names) {
          std::string_view name = t.substr(n.start, n.size);
          auto [it, added] = index.try_emplace(name, uint32_t(global_.size()));
          if (added) global_.push_back({name, is_keyword(name)});
          ++global_[it->second].count;
          ids.push_back(it->second);
        }
      }
    }
    // The uses of each name together, in run order.
    uint32_t total = 0;
    for (GlobalName& g : global_) {
      g.first_use = total;
      total += g.count;
    }
    uses_.assign(total, 0);
    std::vector<uint32_t> fill(global_.size(), 0);
    std::size_t use = 0;
    for (uint32_t fi = 0; fi < site_.files.size(); ++fi) {
      const SiteFile& f = site_.files[fi];
      LineTokens tokens(f);
      for (uint32_t li = 0; li < f.lines.size(); ++li) {
        tokens.names(li, names);
        for (std::size_t k = 0; k < names.size(); ++k) {
          uint32_t g = ids[use++];
          uses_[global_[g].first_use + fill[g]++] = line_ref(fi, li);
        }
      }
    }
    // In the reports' order: the store's text order, then the bytes.
    std::vector<std::pair<std::string, uint32_t>> keyed;
    for (uint32_t g = 0; g < global_.size(); ++g)
      if (wanted_globally(global_[g].keyword)) keyed.push_back({collation_key(global_[g].name), g});
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      return global_[a.second].name < global_[b.second].name;
    });
    // Each list in pages of kUsesPerPage uses; a name with more uses than a page has room for
    // goes on over the following pages.
    for (bool keywords : {false, true}) {
      std::vector<uint32_t>& list = keywords ? key_names_ : var_names_;
      std::vector<std::vector<Piece>>& pages = keywords ? key_pages_ : var_pages_;
      pages.assign(1, {});
      std::size_t room = kUsesPerPage;
      for (const auto& [key, g] : keyed) {
        GlobalName& gn = global_[g];
        if (gn.keyword != keywords) continue;
        if (room == 0) {
          pages.emplace_back();
          room = kUsesPerPage;
        }
        gn.chunk = uint32_t(pages.size());
        gn.order = uint32_t(list.size());
        list.push_back(g);
        uint32_t from = 0;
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
    global_index_ = std::move(index);
  }

  std::string global_href(uint32_t g) const {
    const GlobalName& gn = global_[g];
    return chunk_page(gn.keyword ? "keys" : "vars", gn.chunk) + "#" +
           (gn.keyword ? "key-" : "var-") + std::to_string(gn.order);
  }

  // The entries of one page of a program-wide list.
  void global_list(std::string& b, bool keywords, std::size_t chunk) {
    const std::vector<std::vector<Piece>>& pages = keywords ? key_pages_ : var_pages_;
    b += "<table class=\"xref uses\">\n";
    for (const Piece& p : pages[chunk - 1]) {
      const GlobalName& gn = global_[p.name];
      const bool first = p.from == 0;
      b += "<tr";
      if (first) {
        b += " id=\"";
        b += keywords ? "key-" : "var-";
        b += std::to_string(gn.order);
        b += "\"";
      }
      b += "><th>";
      b += text(gn.name);
      if (!first) b += " <span class=\"where\">(continued)</span>";
      b += "</th><td>";
      uint32_t last_routine = kNoRoutine;
      for (uint32_t u = p.from; u < p.to; ++u) {
        LineRef ref = uses_[gn.first_use + u];
        if (u > p.from && ref == uses_[gn.first_use + u - 1]) continue;  // a line names it twice
        const SiteLine& l = site_.files[ref_file(ref)].lines[ref_line(ref)];
        if (l.routine != last_routine) {
          last_routine = l.routine;
          b += "<span class=\"where\">";
          b += l.routine == kNoRoutine ? text(base_of(site_.files[ref_file(ref)].name))
                                       : routine_name(l.routine);
          b += "</span>";
        }
        append_line_link(b, ref_file(ref), ref_line(ref));
        b += ' ';
      }
      b += "</td></tr>\n";
    }
    b += "</table>\n";
  }

  // ---- pictures ----------------------------------------------------------------------------
  void draw_pictures() {
    pictures_.assign(site_.files.size(), std::string());
    notes_.assign(site_.files.size(), std::string());
    std::vector<ChildJob> jobs;
    std::vector<uint32_t> job_file;
    for (uint32_t f = 0; f < site_.files.size(); ++f) {
      CallGraph g = call_graph(
          site_, f, [&](uint32_t r) { return label_utf8(site_.routines[r].name); },
          [&](uint32_t r) { return routine_href(kNoRoutine, r); },
          [&](uint32_t file) { return label_utf8(base_of(site_.files[file].name)); });
      if (g.arrows == 0) {
        notes_[f] = "No routine of this file calls another routine of the run.";
        continue;
      }
      if (g.boxes > kMaxPictureBoxes || g.arrows > kMaxPictureArrows) {
        notes_[f] =
            "This file has " + std::to_string(g.boxes) + " routines and calls with " +
            std::to_string(g.arrows) +
            " arrows between them, too many for a picture; the lists below show every call.";
        continue;
      }
      if (s_.dot_program.empty()) {
        notes_[f] = "The picture of the calls is missing: no pictures were asked for.";
        continue;
      }
      jobs.push_back({{s_.dot_program, "-Tsvg"}, std::move(g.dot)});
      job_file.push_back(f);
    }
    ChildLimits limits = s_.picture_limits;
    if (limits.parallel <= 0)
      limits.parallel = int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<ChildResult> results = run_children(jobs, limits);
    for (std::size_t j = 0; j < results.size(); ++j) {
      uint32_t f = job_file[j];
      const ChildResult& r = results[j];
      switch (r.status) {
        case ChildStatus::kOk: {
          std::string name = picture_name(pages_[f]);
          // The picture names no document type: its address is the only outside one it has.
          std::string svg = r.output;
          std::size_t doctype = svg.find("<!DOCTYPE");
          if (doctype != std::string::npos)
            svg.erase(doctype, svg.find('>', doctype) + 1 - doctype);
          if (write_text(name, svg)) {
            pictures_[f] = name;
          } else {
            notes_[f] = "The picture of the calls is missing: it could not be written.";
            error_.clear();
          }
          break;
        }
        case ChildStatus::kNotStarted:
          notes_[f] = "The picture of the calls is missing: Graphviz (" + s_.dot_program +
                      ") could not be run here. The lists below show every call.";
          break;
        case ChildStatus::kTimedOut:
          notes_[f] = "The picture of the calls is missing: Graphviz took longer than " +
                      std::to_string(limits.timeout_ms / 1000) +
                      " seconds. The lists below show every call.";
          break;
        case ChildStatus::kTooLarge:
          notes_[f] =
              "The picture of the calls is missing: it came out too large. The lists below "
              "show every call.";
          break;
        case ChildStatus::kFailed:
          notes_[f] = "The picture of the calls is missing: Graphviz failed (" + r.error + ").";
          break;
      }
      notes_[f] = escaped(notes_[f]);
    }
  }

  // ---- index -------------------------------------------------------------------------------
  void list_nav(std::string& b, const std::string& stem, const std::string& anchor,
                std::size_t chunk, std::size_t count) {
    if (count <= 1) return;
    b += "<nav class=\"pages\">Page " + std::to_string(chunk) + " of " + std::to_string(count) +
         ": ";
    auto to = [&](std::size_t c, const char* word) {
      link(b, chunk_page(stem, c) + (c <= 1 ? "#" + anchor : std::string()), word);
    };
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

  void files_list(std::string& b, std::size_t chunk) {
    std::size_t n = chunks(site_.files.size(), kFilesPerPage);
    b += "<section id=\"files\">\n<h2>Source files</h2>\n";
    list_nav(b, "files", "files", chunk, n);
    b += "<table>\n<tr><th>File</th><th>Lines</th><th>Routines</th><th>Problems</th></tr>\n";
    std::size_t end = std::min(site_.files.size(), chunk * kFilesPerPage);
    for (std::size_t i = (chunk - 1) * kFilesPerPage; i < end; ++i) {
      const SiteFile& f = site_.files[i];
      b += "<tr><td>";
      link(b, pages_[i], text(f.name));
      b += "</td><td>" + std::to_string(f.lines.size()) + "</td><td>" +
           std::to_string(f.routines.size()) + "</td><td>" + std::to_string(f.messages.size());
      std::size_t shown = 0;
      for (uint32_t m : f.messages) {
        if (shown == kProblemLinks) {
          b += " ";
          link(b, pages_[i] + "#messages", "all");
          break;
        }
        const SiteMessage& msg = site_.messages[m];
        b += " ";
        link(b,
             msg.line == kNoLine ? pages_[i] + "#messages"
                                 : pages_[i] + "#" + line_id(uint32_t(i), msg.line),
             msg.line == kNoLine ? "file" : line_label(uint32_t(i), msg.line));
        ++shown;
      }
      b += "</td></tr>\n";
    }
    b += "</table>\n</section>\n";
  }

  void routines_list(std::string& b, std::size_t chunk) {
    std::size_t n = chunks(site_.routines.size(), kRoutinesPerPage);
    b += "<section id=\"routines\">\n<h2>Routines</h2>\n";
    list_nav(b, "routines", "routines", chunk, n);
    b += "<table>\n<tr><th>Routine</th><th>File</th><th>Line</th></tr>\n";
    std::size_t end = std::min(routine_order_.size(), chunk * kRoutinesPerPage);
    for (std::size_t i = (chunk - 1) * kRoutinesPerPage; i < end; ++i) {
      uint32_t r = routine_order_[i];
      const SiteRoutine& rt = site_.routines[r];
      b += "<tr><td>";
      link(b, routine_href(kNoRoutine, r), routine_name(r));
      b += "</td><td>";
      link(b, pages_[rt.file], text(site_.files[rt.file].name));
      b += "</td><td>";
      b += rt.first_line < rt.end_line ? line_label(rt.file, rt.first_line) : "";
      b += "</td></tr>\n";
    }
    b += "</table>\n</section>\n";
  }

  void names_section(std::string& b, bool keywords, std::size_t chunk) {
    const char* stem = keywords ? "keys" : "vars";
    std::size_t n = (keywords ? key_pages_ : var_pages_).size();
    b += std::string("<section id=\"") + stem + "\">\n<h2>" +
         (keywords ? "Global keyword cross-reference" : "Global variable cross-reference") +
         "</h2>\n";
    list_nav(b, stem, stem, chunk, n);
    global_list(b, keywords, chunk);
    b += "</section>\n";
  }

  void render_index(std::string& b) {
    page_head(b, "Table of contents: " + text(s_.title));
    b += "<header>\n<h1>Table of contents</h1>\n<p>" + text(s_.title) + "</p>\n<nav>";
    link(b, "#files", "Source files");
    link(b, "#routines", "Routines");
    if (s_.global_vars) link(b, "#vars", "Variables");
    if (s_.global_keys) link(b, "#keys", "Keywords");
    if (!site_.run_messages.empty()) link(b, "#run-messages", "Messages of the run");
    b += "</nav>\n</header>\n";
    if (!site_.run_messages.empty()) {
      b += "<section id=\"run-messages\">\n<h2>Messages of the run</h2>\n<ul>\n";
      for (std::size_t i = 0; i < site_.run_messages.size() && i < kRunMessagesShown; ++i)
        b += "<li class=\"msg\">" + text(site_.run_messages[i]) + "</li>\n";
      b += "</ul>\n";
      if (site_.run_messages.size() > kRunMessagesShown)
        b += "<p>And " + std::to_string(site_.run_messages.size() - kRunMessagesShown) +
             " more.</p>\n";
      b += "</section>\n";
    }
    files_list(b, 1);
    routines_list(b, 1);
    if (s_.global_vars) names_section(b, false, 1);
    if (s_.global_keys) names_section(b, true, 1);
    page_foot(b);
  }

  void render_list_page(std::string& b, const std::string& stem, std::size_t chunk) {
    page_head(b, "Table of contents, page " + std::to_string(chunk) + ": " + text(s_.title));
    b += "<header>\n<nav>";
    link(b, kIndexFile, "Table of contents");
    b += "</nav>\n</header>\n";
    if (stem == "files") files_list(b, chunk);
    if (stem == "routines") routines_list(b, chunk);
    if (stem == "vars") names_section(b, false, chunk);
    if (stem == "keys") names_section(b, true, chunk);
    page_foot(b);
  }

  // ---- a file's page -----------------------------------------------------------------------
  struct LocalTables {
    explicit LocalTables(bool fold = false) : index(name_index(fold)) {}
    std::vector<LocalName> names;  // in the reports' order
    NameIndex index;
  };

  LocalTables local_tables(uint32_t file, uint32_t r) {
    const SiteFile& f = site_.files[file];
    const SiteRoutine& rt = site_.routines[r];
    LocalTables t(site_.language);
    LineTokens tokens(f);
    std::vector<TokenSpan> spans;
    for (uint32_t li = rt.first_line; li < rt.end_line; ++li) {
      std::string_view line = f.line_text(f.lines[li]);
      tokens.names(li, spans);
      for (const TokenSpan& s : spans) {
        std::string_view name = line.substr(s.start, s.size);
        auto [it, added] = t.index.try_emplace(name, uint32_t(t.names.size()));
        if (added) t.names.push_back({name, is_keyword(name), {}});
        std::vector<uint32_t>& lines = t.names[it->second].lines;
        if (lines.empty() || lines.back() != li) lines.push_back(li);
      }
    }
    std::vector<std::pair<std::string, uint32_t>> keyed;
    for (uint32_t i = 0; i < t.names.size(); ++i)
      keyed.push_back({collation_key(t.names[i].name), i});
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      return t.names[a.second].name < t.names[b.second].name;
    });
    LocalTables sorted(site_.language);
    for (const auto& k : keyed) {
      sorted.index.emplace(t.names[k.second].name, uint32_t(sorted.names.size()));
      sorted.names.push_back(std::move(t.names[k.second]));
    }
    return sorted;
  }

  bool wanted_locally(bool keyword) const { return keyword ? s_.local_keys : s_.local_vars; }

  // Where a name in the code links: its routine's table, else the program-wide one.
  Span name_target(const SiteLine& l, std::string_view name, TokenSpan at) {
    if (l.routine != kNoRoutine && (s_.local_vars || s_.local_keys)) {
      const LocalTables& t = tables_[l.routine];
      auto it = t.index.find(name);
      if (it != t.index.end() && wanted_locally(t.names[it->second].keyword))
        return {at.start, at.size, Target::kLocal, l.routine, it->second};
    }
    if (!global_index_.empty()) {
      auto g = global_index_.find(name);
      if (g != global_index_.end() && wanted_globally(global_[g->second].keyword))
        return {at.start, at.size, Target::kGlobal, g->second, 0};
    }
    return {at.start, at.size, Target::kNone, 0, 0};
  }

  static void append_number(std::string& b, uint32_t n) {
    char digits[12];
    int k = 0;
    do {
      digits[k++] = char('0' + n % 10);
      n /= 10;
    } while (n);
    while (k) b += digits[--k];
  }

  void code_text(std::string& b, uint32_t file, uint32_t li, std::size_t& next_call,
                 LineTokens& tokens, Scratch& sc) {
    const SiteFile& f = site_.files[file];
    const SiteLine& l = f.lines[li];
    std::string_view t = f.line_text(l);
    b += "<span class=\"code\">";
    if (!cp_.single_byte()) {
      // Byte offsets mean nothing in a multi-byte code page: the text without links.
      while (next_call < f.calls.size() && site_.calls[f.calls[next_call]].line == li) ++next_call;
      append_source(t, cp_, b);
      b += "</span>";
      return;
    }
    sc.spans.clear();
    while (next_call < f.calls.size() && site_.calls[f.calls[next_call]].line == li) {
      const CallSite& c = site_.calls[f.calls[next_call++]];
      sc.spans.push_back({c.start, c.size, Target::kCall, c.callee, 0});
    }
    const std::size_t calls = sc.spans.size();
    if (s_.local_vars || s_.local_keys || s_.global_vars || s_.global_keys) {
      tokens.names(li, sc.names);
      for (const TokenSpan& n : sc.names) {
        bool covered = false;
        for (std::size_t k = 0; k < calls; ++k)
          if (n.start < sc.spans[k].start + sc.spans[k].size &&
              sc.spans[k].start < n.start + n.size)
            covered = true;
        if (covered) continue;
        Span s = name_target(l, t.substr(n.start, n.size), n);
        if (s.target != Target::kNone) sc.spans.push_back(s);
      }
    }
    if (calls > 0)
      std::sort(sc.spans.begin(), sc.spans.end(),
                [](const Span& a, const Span& b) { return a.start < b.start; });
    uint32_t at = 0;
    for (const Span& s : sc.spans) {
      if (s.start < at) continue;
      append_source(t.substr(at, s.start - at), cp_, b);
      switch (s.target) {
        case Target::kCall:
          b += "<a class=\"call\" href=\"";
          b += routine_href(file, s.a);
          break;
        case Target::kLocal:
          b += "<a href=\"#R";
          append_number(b, s.a);
          b += "-N";
          append_number(b, s.b);
          break;
        default:
          b += "<a href=\"";
          b += global_href(s.a);
          break;
      }
      b += "\">";
      append_source(t.substr(s.start, s.size), cp_, b);
      b += "</a>";
      at = s.start + s.size;
    }
    append_source(t.substr(at), cp_, b);
    b += "</span>";
  }

  void include_open(std::string& b, const SiteFile& f, uint32_t block) {
    const IncludeBlock& inc = f.includes[block - 1];
    b +=
        "<div class=\"inc\" id=\"I" + std::to_string(block) + "\"><div class=\"inc-name\">INCLUDE ";
    auto page = include_page(inc.name);
    if (page.empty()) {
      b += text(inc.name);
    } else {
      link(b, page, text(inc.name));
    }
    b += "</div>\n";
  }

  // The page of an included file that is also a source of the run, or "" (found beforehand).
  std::string include_page(const std::string& name) const {
    auto it = include_pages_.find(name);
    return it == include_pages_.end() ? std::string() : it->second;
  }

  // What the parts need that costs a look at the whole run, worked out once.
  void prepare() {
    std::vector<std::pair<std::string, uint32_t>> keyed;
    for (uint32_t r = 0; r < site_.routines.size(); ++r)
      keyed.push_back({collation_key(site_.routines[r].name), r});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& k : keyed) routine_order_.push_back(k.second);
    for (const SiteFile& f : site_.files) {
      for (const IncludeBlock& inc : f.includes) {
        if (include_pages_.count(inc.name)) continue;
        std::string page;
        for (std::size_t i = 0; i < site_.files.size() && page.empty(); ++i)
          if (site_.files[i].name == inc.name || same_file(site_.files[i].name, inc.name))
            page = pages_[i];
        include_pages_.emplace(inc.name, page);
      }
    }
    messages_at_.resize(site_.files.size());
    for (uint32_t fi = 0; fi < site_.files.size(); ++fi) {
      for (uint32_t m : site_.files[fi].messages)
        if (site_.messages[m].line != kNoLine)
          messages_at_[fi].push_back({site_.messages[m].line, m});
      std::stable_sort(messages_at_[fi].begin(), messages_at_[fi].end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    tables_.resize(site_.routines.size());
    if (s_.local_vars || s_.local_keys)
      parallel_for(site_.routines.size(), threads_, [&](std::size_t r) {
        tables_[r] = local_tables(site_.routines[r].file, uint32_t(r));
      });
  }

  // The pieces of the site in the order they are written: whole pages, and the pages of the
  // files in parts of kLinesPerPart lines.
  void plan_parts() {
    parts_.push_back({kIndexFile, true, true, PartKind::kIndex, 0, 0, 0});
    for (uint32_t f = 0; f < site_.files.size(); ++f) {
      const uint32_t n = uint32_t(site_.files[f].lines.size());
      parts_.push_back({pages_[f], true, false, PartKind::kFileHead, f, 0, 0});
      for (uint32_t from = 0; from < n || from == 0; from += kLinesPerPart)
        parts_.push_back({pages_[f], false, false, PartKind::kFileLines, f, from,
                          std::min(n, from + kLinesPerPart)});
      // The routines' sections, kRoutinesPerPart at a time; the last part ends the page.
      const uint32_t routines = uint32_t(site_.files[f].routines.size());
      for (uint32_t from = 0; from < routines || from == 0; from += kRoutinesPerPart)
        parts_.push_back({pages_[f], false, from + kRoutinesPerPart >= routines,
                          PartKind::kFileTail, f, from,
                          std::min(routines, from + kRoutinesPerPart)});
    }
    auto lists = [&](const char* stem, std::size_t count) {
      for (std::size_t c = 2; c <= count; ++c)
        parts_.push_back(
            {chunk_page(stem, c), true, true, PartKind::kList, 0, uint32_t(c), 0, stem});
    };
    lists("files", chunks(site_.files.size(), kFilesPerPage));
    lists("routines", chunks(site_.routines.size(), kRoutinesPerPage));
    lists("vars", var_pages_.size());
    lists("keys", key_pages_.size());
  }

  void render(const Part& part, std::string& b) {
    Scratch scratch;
    switch (part.kind) {
      case PartKind::kIndex:
        render_index(b);
        break;
      case PartKind::kList:
        render_list_page(b, part.stem, part.from);
        break;
      case PartKind::kFileHead:
        file_head(b, part.file);
        break;
      case PartKind::kFileLines:
        listing(b, part.file, part.from, part.to, scratch);
        break;
      case PartKind::kFileTail:
        file_tail(b, part.file, part.from, part.to);
        break;
    }
  }

  // The lines [from, to) of a file's listing, with the INCLUDE blocks and routine headings they
  // open and close; the last part closes whatever is still open.
  void listing(std::string& b, uint32_t file, uint32_t from, uint32_t to, Scratch& sc) {
    const SiteFile& f = site_.files[file];
    LineTokens tokens(f);
    std::vector<uint32_t> open;  // include blocks, innermost last
    std::size_t next_block = 1;
    for (; next_block <= f.includes.size(); ++next_block) {
      const IncludeBlock& inc = f.includes[next_block - 1];
      if (inc.first_line >= from) break;
      if (inc.end_line >= from) open.push_back(uint32_t(next_block));
    }
    std::size_t next_call =
        std::size_t(std::partition_point(f.calls.begin(), f.calls.end(),
                                         [&](uint32_t c) { return site_.calls[c].line < from; }) -
                    f.calls.begin());
    std::size_t next_routine = std::size_t(
        std::partition_point(f.routines.begin(), f.routines.end(),
                             [&](uint32_t r) { return site_.routines[r].first_line < from; }) -
        f.routines.begin());
    const auto& messages = messages_at_[file];
    std::size_t next_message =
        std::size_t(std::partition_point(messages.begin(), messages.end(),
                                         [&](const auto& m) { return m.first < from; }) -
                    messages.begin());
    auto blocks_at = [&](uint32_t li) {
      for (;;) {
        while (!open.empty() && f.includes[open.back() - 1].end_line <= li) {
          b += "</div>\n";
          open.pop_back();
        }
        if (next_block <= f.includes.size() && f.includes[next_block - 1].first_line == li) {
          include_open(b, f, uint32_t(next_block));
          open.push_back(uint32_t(next_block++));
          continue;
        }
        break;
      }
    };
    for (uint32_t li = from; li < to; ++li) {
      blocks_at(li);
      while (next_routine < f.routines.size() &&
             site_.routines[f.routines[next_routine]].first_line <= li) {
        uint32_t r = f.routines[next_routine++];
        if (site_.routines[r].main_program) continue;
        b += "<div class=\"routine-start\">";
        link(b, "#R" + std::to_string(r), routine_name(r));
        b += "</div>\n";
      }
      const SiteLine& l = f.lines[li];
      b += "<div class=\"l\" id=\"";
      append_line_id(b, l);
      b += "\"><a class=\"n\" href=\"#";
      append_line_id(b, l);
      b += "\">";
      append_number(b, uint32_t(l.number));
      b += "</a><span class=\"m\">";
      append_source(f.line_marks(l), cp_, b);
      b += "</span>";
      code_text(b, file, li, next_call, tokens, sc);
      b += "</div>\n";
      for (; next_message < messages.size() && messages[next_message].first == li; ++next_message) {
        uint32_t k = messages[next_message].second;
        b += "<div class=\"msg\" id=\"M" + std::to_string(k) + "\">" +
             text(site_.messages[k].text) + "</div>\n";
      }
    }
    if (to < f.lines.size()) return;
    blocks_at(uint32_t(f.lines.size()));
    while (!open.empty()) {
      b += "</div>\n";
      open.pop_back();
    }
  }

  void local_table(std::string& b, uint32_t file, uint32_t r, const LocalTables& t, bool keywords) {
    b += std::string("<table class=\"xref\">\n<caption>") +
         (keywords ? "Local keyword cross-reference" : "Local variable cross-reference") +
         "</caption>\n";
    for (uint32_t i = 0; i < t.names.size(); ++i) {
      const LocalName& n = t.names[i];
      if (n.keyword != keywords) continue;
      b += "<tr id=\"R" + std::to_string(r) + "-N" + std::to_string(i) + "\"><th>" + text(n.name) +
           "</th><td>";
      for (uint32_t li : n.lines) {
        link(b, "#" + line_id(file, li), line_label(file, li));
        b += ' ';
      }
      b += "</td></tr>\n";
    }
    b += "</table>\n";
  }

  void routine_section(std::string& b, uint32_t file, uint32_t r, const LocalTables& t) {
    const SiteRoutine& rt = site_.routines[r];
    b += "<section class=\"routine\" id=\"R" + std::to_string(r) + "\">\n<h3>" + routine_name(r) +
         "</h3>\n<p>";
    if (rt.first_line < rt.end_line) {
      b += "Line ";
      link(b, routine_href(file, r), line_label(file, rt.first_line));
    } else {
      b += "No lines";
    }
    b += rt.main_program ? ", the main program of the file.</p>\n" : ".</p>\n";
    // Calls made from this routine, each callee once with its call lines.
    std::vector<uint32_t> made;
    for (uint32_t c : site_.files[file].calls)
      if (site_.calls[c].caller == r) made.push_back(c);
    if (!made.empty()) {
      b += "<p class=\"calls\">Calls: ";
      for (uint32_t c : made) {
        const CallSite& call = site_.calls[c];
        link(b, routine_href(file, call.callee), routine_name(call.callee));
        b += " (";
        link(b, "#" + line_id(file, call.line), "line " + line_label(file, call.line));
        b += ") ";
      }
      b += "</p>\n";
    }
    const std::vector<uint32_t>& from = callers_[r];
    if (!from.empty()) {
      b += "<p class=\"called\">Called from: ";
      for (std::size_t i = 0; i < from.size() && i < kCallersShown; ++i) {
        const CallSite& call = site_.calls[from[i]];
        std::string who = call.caller == kNoRoutine ? text(base_of(site_.files[call.file].name))
                                                    : routine_name(call.caller);
        link(b, line_href(file, call.file, call.line),
             who + " line " + line_label(call.file, call.line));
        b += ' ';
      }
      if (from.size() > kCallersShown)
        b += "and " + std::to_string(from.size() - kCallersShown) + " more calls.";
      b += "</p>\n";
    }
    if (s_.local_vars) local_table(b, file, r, t, false);
    if (s_.local_keys) local_table(b, file, r, t, true);
    b += "</section>\n";
  }

  void file_head(std::string& b, uint32_t file) {
    const SiteFile& f = site_.files[file];
    std::string name = text(f.name);
    page_head(b, name);
    b += "<header>\n<nav>";
    link(b, kIndexFile, "Table of contents");
    if (file > 0) link(b, pages_[file - 1], "Previous file");
    if (file + 1 < site_.files.size()) link(b, pages_[file + 1], "Next file");
    link(b, "#listing", "Listing");
    b += "</nav>\n<h1>" + name + "</h1>\n</header>\n";
    b += "<section id=\"messages\">\n<h2>Messages</h2>\n";
    if (f.messages.empty()) {
      b += "<p>None.</p>\n";
    } else {
      b += "<ul>\n";
      for (uint32_t m : f.messages) {
        const SiteMessage& msg = site_.messages[m];
        b += "<li>";
        if (msg.line != kNoLine) {
          link(b, "#" + line_id(file, msg.line), "Line " + line_label(file, msg.line));
          b += ": ";
        }
        b += text(msg.text) + "</li>\n";
      }
      b += "</ul>\n";
    }
    b += "</section>\n";
    b += "<section id=\"routines\">\n<h2>Routines</h2>\n<table>\n<tr><th>Routine</th><th>Line</th>"
         "<th>Called from</th></tr>\n";
    for (uint32_t r : f.routines) {
      const SiteRoutine& rt = site_.routines[r];
      b += "<tr><td>";
      link(b, "#R" + std::to_string(r), routine_name(r));
      b += "</td><td>";
      if (rt.first_line < rt.end_line)
        link(b, routine_href(file, r), line_label(file, rt.first_line));
      b += "</td><td>" + std::to_string(callers_[r].size()) + "</td></tr>\n";
    }
    b += "</table>\n</section>\n<section id=\"calls\">\n<h2>Calls</h2>\n";
    if (!pictures_[file].empty()) {
      b += "<object class=\"graph\" type=\"image/svg+xml\" data=\"" + pictures_[file] +
           "\">The picture of the calls of this file.</object>\n";
    } else {
      b += "<p class=\"note\">" + notes_[file] + "</p>\n";
    }
    b += "</section>\n<section id=\"listing\" class=\"listing\">\n<h2>Listing</h2>\n";
  }

  void file_tail(std::string& b, uint32_t file, uint32_t from, uint32_t to) {
    const SiteFile& f = site_.files[file];
    if (from == 0)
      b += "</section>\n<section id=\"cross-references\">\n<h2>Routines, their calls and "
           "cross-references</h2>\n";
    for (uint32_t i = from; i < to; ++i)
      routine_section(b, file, f.routines[i], tables_[f.routines[i]]);
    if (to < f.routines.size()) return;
    b += "</section>\n";
    page_foot(b);
  }

  const Site& site_;
  CodePage& cp_;
  const SiteSettings& s_;
  std::string dir_;
  std::string error_;
  std::vector<FileIdentity> protected_;
  std::vector<std::string> pages_;
  std::vector<std::vector<uint32_t>> callers_;
  std::vector<GlobalName> global_;
  NameIndex global_index_;
  std::vector<LineRef> uses_;
  std::vector<uint32_t> var_names_, key_names_;
  std::vector<std::vector<Piece>> var_pages_, key_pages_;
  std::vector<uint32_t> routine_order_;
  std::vector<std::string> pictures_, notes_;
  std::unordered_map<std::string, std::string> include_pages_;
  unsigned threads_ = 1;
  std::vector<Part> parts_;
  std::vector<LocalTables> tables_;  // by routine, when local tables are asked for
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> messages_at_;  // (line, message) by file
};

}  // namespace

std::string page_name(std::size_t index, const std::string& file) {
  std::string base = base_of(file);
  std::string safe;
  for (char c : base) {
    unsigned char u = static_cast<unsigned char>(c);
    safe += (is_ascii_letter(u) || (u >= '0' && u <= '9') || c == '.' || c == '-' || c == '_')
                ? c
                : '_';
    if (safe.size() == kPageNameRoom) break;
  }
  std::string number = std::to_string(index);
  if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
  return "p" + number + "-" + safe + ".html";
}

bool write_site(const Site& site, CodePage& code_page, const SiteSettings& settings,
                std::string& error) {
  return Writer(site, code_page, settings).run(error);
}

}  // namespace scrivlox
