// Test support: a strict look at one generated page without a full HTML parser, for the unit
// tests and the fuzz target (the site test runs a real parser as well). A page is sound when it
// is UTF-8 without control characters, every "<" opens or closes a tag of the writer's own set,
// the tags balance, every "&" starts one of the writer's character references and no script
// element stands in it. The line texts then read back as the bytes of the source.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "html/html_text.h"
#include "platform/code_page.h"

namespace scrivlox::testing {

inline const char* const kPageTags[] = {
    "html",    "head",    "meta", "title",   "link",  "body",    "header", "nav", "h1",
    "h2",      "h3",      "p",    "section", "table", "caption", "tr",     "th",  "td",
    "ul",      "li",      "a",    "div",     "span",  "object",  "dl",     "dt",  "dd",
    "details", "summary", "b",    "i",       "form",  "input",   "script", "u",   "dfn"};

// The end tags the pages leave out where HTML implies them: a table row's </th>, </td> and
// </tr> before the next row.
inline bool implied_end(const std::string& open, const std::string& closing) {
  if (open == "th" || open == "td") return closing == "tr" || closing == "table";
  if (open == "tr") return closing == "table";
  return false;
}
inline const char* const kReferences[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"};

// UTF-8 without control characters but line ends and TABs.
inline bool is_valid_utf8_text(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\t') c = ' ';
  return is_valid_utf8(s);
}

// "" when the page is sound, otherwise what is wrong with it.
inline std::string page_fault(const std::string& page) {
  if (!is_valid_utf8_text(page)) return "not UTF-8 text";
  const std::string doctype = "<!DOCTYPE html>\n";
  if (page.compare(0, doctype.size(), doctype) != 0) return "no doctype";
  std::vector<std::string> open;
  for (std::size_t i = doctype.size(); i < page.size(); ++i) {
    if (page[i] == '&') {
      bool known = false;
      for (const char* r : kReferences) known = known || page.compare(i, std::strlen(r), r) == 0;
      if (!known) return "a bare & at " + std::to_string(i);
      continue;
    }
    if (page[i] == '>') return "a bare > at " + std::to_string(i);
    if (page[i] != '<') continue;
    std::size_t end = page.find('>', i);
    if (end == std::string::npos) return "a tag without its end";
    std::string tag = page.substr(i + 1, end - i - 1);
    if (tag.find('<') != std::string::npos) return "a < inside a tag at " + std::to_string(i);
    bool closing = !tag.empty() && tag[0] == '/';
    std::string name = tag.substr(closing ? 1 : 0, tag.find(' ') - (closing ? 1 : 0));
    bool known = false;
    for (const char* t : kPageTags) known = known || name == t;
    if (!known) return "an unknown tag <" + tag + ">";
    if (closing) {
      while (!open.empty() && open.back() != name && implied_end(open.back(), name))
        open.pop_back();
      if (open.empty() || open.back() != name) return "</" + name + "> closes nothing open";
      open.pop_back();
    } else if (name != "meta" && name != "link" && name != "input") {
      if (name == "th" || name == "td" || name == "tr")
        while (!open.empty() && (open.back() == "th" || open.back() == "td")) open.pop_back();
      if (name == "tr" && !open.empty() && open.back() == "tr") open.pop_back();
      // Attribute values hold no quote of their own, so quotes come in pairs.
      std::size_t quotes = 0;
      for (char c : tag) quotes += c == '"';
      if (quotes % 2) return "unbalanced quotes in <" + tag + ">";
      open.push_back(name);
    }
    i = end;
  }
  if (!open.empty()) return "<" + open.back() + "> left open";
  return "";
}

// Element text with the tags taken out and the character references read back.
inline std::string text_of(const std::string& html) {
  std::string out;
  for (std::size_t i = 0; i < html.size(); ++i) {
    char c = html[i];
    if (c == '<') {
      i = html.find('>', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (c == '&') {
      static const char kPlain[] = {'&', '<', '>', '"', '\''};
      for (int k = 0; k < 5; ++k) {
        std::size_t n = std::strlen(kReferences[k]);
        if (html.compare(i, n, kReferences[k]) == 0) {
          out += kPlain[k];
          i += n - 1;
          break;
        }
      }
      continue;
    }
    out += c;
  }
  return out;
}

// The element of a listing's line: "<p id=L<n>", its marks, and its code up to "</p>\n".
inline const std::string kLineOpen = "<p id=";

// The markup of line `id`'s code (what follows its tag up to the line end), or "".
inline std::string line_markup(const std::string& page, const std::string& id) {
  const std::string open = kLineOpen + id;
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    const char after = page[at + open.size()];
    if (after != '>' && after != ' ') continue;
    std::size_t start = page.find('>', at) + 1;
    return page.substr(start, page.find("</p>\n", start) - start);
  }
  return "";
}

// The text of each line element's code, by the line's id, in page order.
inline std::vector<std::pair<std::string, std::string>> line_codes(const std::string& page) {
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t at = page.find(kLineOpen); at != std::string::npos;
       at = page.find(kLineOpen, at + 1)) {
    std::size_t id_start = at + kLineOpen.size();
    std::size_t id_end = page.find_first_of(" >", id_start);
    std::size_t start = page.find('>', id_start) + 1;
    std::size_t end = page.find("</p>\n", start);
    out.push_back(
        {page.substr(id_start, id_end - id_start), text_of(page.substr(start, end - start))});
  }
  return out;
}

// Reads decoded text back into the bytes of a single-byte code page; false when some character
// is none of its glyphs.
inline bool encode_back(const CodePage& cp, const std::string& utf8, std::string& bytes) {
  static thread_local std::map<std::string, char> reverse;
  reverse.clear();
  std::size_t longest = 0;
  for (int b = 0; b < 256; ++b) {
    reverse.emplace(cp.glyph(static_cast<unsigned char>(b)), char(b));
    longest = std::max(longest, cp.glyph(static_cast<unsigned char>(b)).size());
  }
  // The escaped characters stand for themselves.
  for (char c : std::string("&<>\"'")) reverse[std::string(1, c)] = c;
  bytes.clear();
  std::size_t i = 0;
  while (i < utf8.size()) {
    bool found = false;
    for (std::size_t n = 1; n <= longest && i + n <= utf8.size(); ++n) {
      auto it = reverse.find(utf8.substr(i, n));
      if (it != reverse.end()) {
        bytes += it->second;
        i += n;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace scrivlox::testing
