// The site's search: its script, its index and its box.
#include "html/site_search.h"

namespace scrivlox {

// Holds the search's browser script as a string and writes the rows that script reads. search_data
// walks the routines, files and global names and passes each to entry, which writes one array of
// kind, name, address and place; the script reads them by position as e[0] to e[3] and puts the
// page's root before the address. append_search_box writes the form, then the script tag that
// carries that root. The row layout, the kind letters, the global variable and the ids q and hits
// must stay the same on both sides.
const char* const kSearchScriptText =
    R"(// Finds routines, names and files of the site by prefix and by subsequence.
(function () {
  "use strict";
  var me = document.currentScript;
  var root = me.getAttribute("data-root") || "";
  var box = document.getElementById("q");
  var list = document.getElementById("hits");
  var kinds = { r: "routine", f: "file", v: "variable", k: "keyword" };
  var data = null;
  var wanted = false;
  function load() {
    if (data || document.getElementById("search-data")) return;
    var s = document.createElement("script");
    s.id = "search-data";
    s.src = root + "search-data.js";
    s.onload = function () {
      data = window.SCRIVLOX_SEARCH || [];
      if (wanted) show();
    };
    document.head.appendChild(s);
  }
  var order = { r: 0, f: 1, v: 2, k: 3 };
  function follows(q, name) {
    var i = 0;
    for (var k = 0; k < name.length && i < q.length; k++) if (name.charAt(k) === q.charAt(i)) i++;
    return i === q.length;
  }
  // How well a name answers: the whole name, its start, a part of it, its letters in order;
  // -1 for not at all.
  function rank(q, name) {
    if (name === q) return 0;
    if (name.lastIndexOf(q, 0) === 0) return 1;
    if (name.indexOf(q) >= 0) return 2;
    return follows(q, name) ? 3 : -1;
  }
  function show() {
    wanted = true;
    if (!data) return load();
    var q = box.value.trim().toLowerCase();
    list.textContent = "";
    if (!q) return;
    // The best 30 of every entry: by how well the name answers, routines before files and
    // names, shorter names first, then as the names sort.
    var found = [];
    for (var i = 0; i < data.length; i++) {
      var name = data[i][1].toLowerCase();
      var how = rank(q, name);
      if (how >= 0) found.push([how, order[data[i][0]], name.length, name, i]);
    }
    found.sort(function (a, b) {
      for (var k = 0; k < 4; k++) if (a[k] !== b[k]) return a[k] < b[k] ? -1 : 1;
      return a[4] - b[4];
    });
    var hits = found.slice(0, 30).map(function (f) { return data[f[4]]; });
    hits.forEach(function (e) {
      var li = document.createElement("li");
      var a = document.createElement("a");
      a.href = root + e[2];
      a.textContent = e[1];
      var where = document.createElement("span");
      where.className = "where";
      where.textContent = " " + kinds[e[0]] + (e[3] ? ", " + e[3] : "");
      li.appendChild(a);
      li.appendChild(where);
      list.appendChild(li);
    });
    if (!hits.length) {
      var none = document.createElement("li");
      none.textContent = "Nothing found.";
      list.appendChild(none);
    }
  }
  box.addEventListener("focus", load);
  // "/" anywhere but in a field of text goes to the box, as on many sites.
  document.addEventListener("keydown", function (ev) {
    var t = ev.target.tagName;
    if (ev.key !== "/" || ev.ctrlKey || ev.metaKey || ev.altKey || t === "INPUT" || t === "TEXTAREA") return;
    ev.preventDefault();
    box.focus();
  });
  box.addEventListener("input", show);
  box.form.addEventListener("submit", function (ev) {
    ev.preventDefault();
    var a = list.querySelector("a");
    if (a) location.href = a.href;
  });
  var m = /[?&]q=([^&#]*)/.exec(location.search);
  if (m) {
    box.value = decodeURIComponent(m[1].replace(/\+/g, " "));
    show();
  }
})();
)";

namespace {

// A JSON string of UTF-8 text.
void append_json(std::string& b, std::string_view s) {
  b += '"';
  for (char c : s) {
    // Where char is signed, a UTF-8 byte from 0x80 up would be negative and pass the test for
    // control characters; as unsigned it is copied unchanged.
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      b += '\\';
      b += c;
    } else if (u < 0x20) {
      static const char hex[] = "0123456789abcdef";
      b += "\\u00";
      b += hex[u >> 4];
      b += hex[u & 15];
    } else {
      b += c;
    }
  }
  b += '"';
}

void entry(std::string& b, char kind, std::string_view name, const std::string& href,
           std::string_view where) {
  b += "[\"";
  // Written without escaping, so it must be a key of the script's kinds and order tables: r, f, v
  // or k.
  b += kind;
  b += "\",";
  append_json(b, name);
  b += ',';
  append_json(b, href);
  b += ',';
  append_json(b, where);
  // The last row ends in a comma too; a JavaScript array literal allows that and gains no extra
  // element.
  b += "],\n";
}

}  // namespace

std::string search_data(const SiteLinks& links, const GlobalNames& names) {
  const Site& site = links.site;
  std::string b = "window.SCRIVLOX_SEARCH = [\n";
  for (uint32_t r = 0; r < site.routines.size(); ++r) {
    const SiteRoutine& rt = site.routines[r];
    // Lines run from first_line up to but not including end_line, so equal values mean an empty
    // main program, which gets no entry. Other routines are listed even when empty.
    if (rt.main_program && rt.first_line >= rt.end_line) continue;
    entry(b, 'r', links.label_utf8(rt.name), links.routine_href(kFromRoot, r),
          links.label_utf8(links.shown(rt.file)));
  }
  for (uint32_t f = 0; f < site.files.size(); ++f)
    entry(b, 'f', links.label_utf8(links.shown(f)), links.pages[f], "");
  for (uint32_t g = 0; g < names.names.size(); ++g) {
    const GlobalName& n = names.names[g];
    // The first test looks only at the keyword flag, so it keeps or drops keywords and variables
    // as groups; the second drops single names that have no id.
    if (!links.wanted_globally(n.keyword) || n.id.empty()) continue;
    entry(b, n.keyword ? 'k' : 'v', links.label_utf8(n.name), names.href(g), "");
  }
  b += "];\n";
  return b;
}

void append_search_box(std::string& b, const std::string& root) {
  // The script runs as soon as the parser reaches it and looks up q and hits at once, so the form
  // must come first. The ids allow one box per page.
  b += "<form class=\"search\" role=\"search\"><input type=\"search\" id=\"q\" "
       "placeholder=\"Find a routine, name or file (/)\" aria-label=\"Find a routine, name or "
       "file\" "
       "autocomplete=\"off\"><ul id=\"hits\"></ul></form>\n<script src=\"";
  // Joined as it stands, so root must be empty or end in "/" and need no escaping: "../" gives
  // "../search.js".
  b += root;
  b += kSearchScript;
  b += "\" data-root=\"";
  b += root;
  b += "\"></script>\n";
}

}  // namespace scrivlox
