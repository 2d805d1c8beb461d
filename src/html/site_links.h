// What every page of the site shares: the site itself, the code page, the settings, the name of
// each file's page and each routine's callers, and the ways a page names and links a line, a
// routine or a file. Everything that reaches a page as text passes through `text` (escaped).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "html/site_model.h"
#include "html/site_writer.h"

namespace scrivlox {

class CodePage;

inline constexpr const char* kStyleFile = "style.css";
inline constexpr const char* kIndexFile = "index.html";

// The file part of a name (either separator).
std::string base_of(const std::string& name);

// One list of the index split in pages: chunk 1 stands in index.html, chunk k in <stem>-k.html.
std::string chunk_page(const std::string& stem, std::size_t chunk);

// Appends the decimal digits of n.
void append_number(std::string& b, uint32_t n);

// The frame of every page: the document's head with its title (markup) and the style sheet.
// `root` leads from the page to the site's directory.
void page_head(std::string& b, const std::string& title, const std::string& root = "");
void page_foot(std::string& b);

// Appends <a href="href">inner</a>; both are markup already.
void append_link(std::string& b, const std::string& href, const std::string& inner);

// A file of more lines than this has its routines' sections and cross-references on a page of
// their own.
inline constexpr std::size_t kOwnPageLines = 5000;

// "From" a page of the site's own directory (the index and its lists), not a file's page.
inline constexpr uint32_t kFromRoot = UINT32_MAX;

struct SiteLinks {
  SiteLinks(const Site& site, CodePage& cp, const SiteSettings& settings);

  const Site& site;
  CodePage& cp;
  const SiteSettings& s;
  std::size_t common = 0;          // how many folders all sources share
  std::vector<std::string> pages;  // by file, relative to the site's directory
  // By file: the page of its routines' sections and cross-references when the file is long
  // (more than kOwnPageLines lines: its page would be slow to open), "" when they stand on its
  // page. Beside the file's page, named after it with "~xref", which no source's page can be.
  std::vector<std::string> xref_pages;
  std::vector<std::string> roots;              // by file: "../" for each folder of its page
  std::vector<std::string> anchors;            // by routine: its id in the listing
  std::vector<std::vector<uint32_t>> callers;  // by routine: the calls that reach it
  unsigned threads = 1;                        // that render pages at once

  // A name or message of the run, escaped for a page.
  std::string text(std::string_view bytes) const;
  // A name as UTF-8, unescaped (for DOT labels).
  std::string label_utf8(std::string_view bytes) const;

  // The path of a file as the site shows it: relative to the common folder.
  std::string_view shown(uint32_t file) const;
  // The site's directory as seen from a page (kFromRoot: the directory itself).
  const std::string& root(uint32_t from) const;
  // The page of a file from a page: "" for the page itself.
  std::string page_href(uint32_t from, uint32_t file) const;
  // The id of a routine's section among the page's cross-references.
  std::string section_id(uint32_t r) const { return "about-" + anchors[r]; }

  std::string line_id(uint32_t file, uint32_t line) const;
  void append_line_id(std::string& b, const SiteLine& l) const;
  // A link to a line of a page, from the site's directory, its number as the text.
  void append_line_link(std::string& b, uint32_t file, uint32_t line) const;
  std::string line_href(uint32_t from, uint32_t file, uint32_t line) const;
  // The number of a line as a reader sees it: an included line names its file.
  std::string line_label(uint32_t file, uint32_t line) const;
  // A routine's heading in its listing (the first line of a main program).
  std::string routine_href(uint32_t from, uint32_t r) const;
  std::string routine_name(uint32_t r) const { return text(site.routines[r].name); }

  bool wanted_globally(bool keyword) const { return keyword ? s.global_keys : s.global_vars; }
  bool wanted_locally(bool keyword) const { return keyword ? s.local_keys : s.local_vars; }
};

}  // namespace scrivlox
