// Page names and ids that last.
#include "html/site_names.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/text.h"

namespace scrivlox {

namespace {

// Maps source paths to page names and arbitrary names to ids within a page. page_names drops the
// folders that all paths share, replaces unusual bytes in what is left, and groups the results
// without regard to case. A name that was altered, is already taken or belongs to the site itself
// then gets a hash of its full source path, which does not depend on the order of the run. IdMaker
// instead numbers repeats as they are asked for, so its ids do depend on call order.
constexpr std::size_t kComponentRoom = 60;  // bytes of one folder or file name kept
// A new page of the site's own needs its stem here, or a source of that name could be given the
// same page.
constexpr const char* const kSiteOwnNames[] = {"index", "style", "files",    "routines",
                                               "vars",  "keys",  "search",   "az",
                                               "calls", "tree",  "uncalled", "unresolved"};

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Empty pieces are dropped, so "/a//b" and "a/b" both give a and b. The views point into `path`,
// which must outlive them.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = at;
    while (end < path.size() && !is_separator(path[end])) ++end;
    if (end > at) out.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

std::string safe_component(std::string_view c) {
  // Dots are kept below, so these two must be caught first or they would steer the page's path to
  // another folder.
  if (c == ".") return "_";
  if (c == "..") return "__";
  std::string out;
  for (char ch : c) {
    unsigned char u = static_cast<unsigned char>(ch);
    bool keep = is_ascii_letter(u) || (u >= '0' && u <= '9') || ch == '.' || ch == '-' || ch == '_';
    out += keep ? ch : '_';
    if (out.size() == kComponentRoom) break;
  }
  // A name of dots alone would mean a folder of its own.
  if (out.find_first_not_of('.') == std::string::npos) out = "_" + out;
  return out;
}

// 32-bit FNV-1a, written as eight digits with leading zeros. Changing it renames every page that
// carries a suffix.
std::string short_hash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  static const char digits[] = "0123456789abcdef";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, h >>= 4) out[std::size_t(i)] = digits[h & 15];
  return out;
}

std::string folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = to_upper(c);
  return out;
}

// How many leading folders all the paths share (none between an absolute and a relative path).
std::size_t common_count(const std::vector<std::string>& paths) {
  // Needs at least one path; common_folders answers 0 for an empty list before calling.
  std::vector<std::string_view> common = components(paths[0]);
  if (!common.empty()) common.pop_back();  // the last component of a path is its file
  std::size_t n = common.size();
  // components loses the leading separator, so /src/a.prg and src/a.prg would look alike without
  // this test.
  const bool absolute = !paths[0].empty() && is_separator(paths[0][0]);
  for (const std::string& p : paths) {
    if ((!p.empty() && is_separator(p[0])) != absolute) return 0;
    std::vector<std::string_view> c = components(p);
    if (!c.empty()) c.pop_back();
    std::size_t k = 0;
    while (k < n && k < c.size() && common[k] == c[k]) ++k;
    n = k;
  }
  return n;
}

}  // namespace

std::size_t common_folders(const std::vector<std::string>& paths) {
  return paths.empty() ? 0 : common_count(paths);
}

// Counts folders as components does, a run of separators as one: "/src//a.prg" with n = 1 gives
// "a.prg". Leading separators go even when n is 0.
std::string_view after_folders(std::string_view path, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < n && at < path.size(); ++k) {
    while (at < path.size() && is_separator(path[at])) ++at;
    while (at < path.size() && !is_separator(path[at])) ++at;
  }
  while (at < path.size() && is_separator(path[at])) ++at;
  return path.substr(at);
}

std::vector<std::string> page_names(const std::vector<std::string>& paths) {
  std::vector<std::string> names(paths.size());
  std::vector<bool> changed(paths.size(), false);
  const std::size_t n = common_folders(paths);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::vector<std::string_view> c = components(paths[i]);
    std::string name;
    // The same path with its bytes untouched, joined by "/" as well, so that a backslash alone
    // does not count as a change.
    std::string plain;
    for (std::size_t k = n; k < c.size(); ++k) {
      if (!name.empty()) {
        name += '/';
        plain += '/';
      }
      name += safe_component(c[k]);
      plain += c[k];
    }
    if (name.empty()) name = "_";
    if (name != plain) changed[i] = true;
    names[i] = name;
  }
  // Who keeps the plain name where several share it: unchanged paths first, then byte order.
  std::map<std::string, std::vector<std::size_t>> by_name;
  // Grouped by folded name because a.prg.html and A.PRG.html are one file where the file system
  // ignores case.
  for (std::size_t i = 0; i < paths.size(); ++i) by_name[folded(names[i])].push_back(i);
  // Named, not bound: clang before 16 lets no lambda see a structured binding.
  for (auto& entry : by_name) {
    const std::string& key = entry.first;
    std::vector<std::size_t>& group = entry.second;
    // Sorting by path makes the choice independent of the order the paths came in: of A.PRG and
    // a.prg, A.PRG keeps its name.
    std::sort(group.begin(), group.end(), [&](std::size_t a, std::size_t b) {
      if (changed[a] != changed[b]) return !changed[a];
      return paths[a] < paths[b];
    });
    // Only a name without a folder can meet the site's own pages. "index" matches whole and
    // "files-2" as a chunk of a split list; "files-2.prg" has a dot, so its page differs anyway.
    bool own = key.find('/') == std::string::npos &&
               std::find_if(std::begin(kSiteOwnNames), std::end(kSiteOwnNames), [&](const char* n) {
                 const std::string own_name = folded(n);
                 return key == own_name ||
                        (key.rfind(own_name + "-", 0) == 0 && key.find('.') == std::string::npos);
               }) != std::end(kSiteOwnNames);
    for (std::size_t k = 0; k < group.size(); ++k) {
      std::size_t i = group[k];
      if (k > 0 || own || changed[i]) names[i] += "-" + short_hash(paths[i]);
    }
  }
  // Added after the hash; SiteLinks cuts exactly these five bytes to form the "~xref" name.
  for (std::string& n : names) n += ".html";
  return names;
}

// Different names can come out equal, as A-B and A_B do; IdMaker then numbers them. Since "-"
// never survives here, a name cannot imitate that number.
std::string id_part(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    out += is_ascii_letter(u) || (u >= '0' && u <= '9') || c == '_' ? c : '_';
  }
  return out;
}

std::string IdMaker::make(std::string_view prefix, std::string_view name) {
  std::string id = std::string(prefix) + id_part(name);  // the prefix is an id's own
  auto it = std::lower_bound(used_.begin(), used_.end(), id,
                             [](const auto& e, const std::string& k) { return e.first < k; });
  // The count starts at 1 for the plain id, so the second INIT under "r-" becomes r-INIT-2.
  if (it != used_.end() && it->first == id) return id + "-" + std::to_string(++it->second);
  // Inserting at the lower bound keeps used_ sorted, which the search above relies on.
  used_.insert(it, {id, 1});
  return id;
}

}  // namespace scrivlox
