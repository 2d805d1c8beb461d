// The page of one source file: its head (messages, routines, the picture of its calls), its
// listing (every line with its id, marks and linked names, the INCLUDE files inline, the
// routine headings and the messages at their lines) and its tail (each routine's calls,
// callers and local cross-references). A page is rendered in parts, so that a long file's
// lines render on several threads: the head, the lines in stretches, the routines in groups.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "html/global_names.h"
#include "html/name_index.h"
#include "html/site_links.h"
#include "html/site_pictures.h"

namespace scrivlox {

// A routine's name in its local table: the lines that use it, in order.
struct LocalName {
  std::string_view name;
  bool keyword = false;
  std::vector<uint32_t> lines;
};

struct LocalTables {
  explicit LocalTables(bool fold = false) : index(name_index(fold)) {}
  std::vector<LocalName> names;  // in the reports' order
  std::vector<std::string> ids;  // of their rows
  NameIndex index;
};

class FilePages {
 public:
  // Works out what the pages need that costs a look at the whole run.
  FilePages(const SiteLinks& links, const GlobalNames& names, const SitePictures& pictures);

  void head(std::string& b, uint32_t file) const;
  // The lines [from, to) of a file's listing, with the INCLUDE blocks and routine headings they
  // open and close; the last part closes whatever is still open.
  void lines(std::string& b, uint32_t file, uint32_t from, uint32_t to) const;
  // The sections of routines [from, to) of the file; the last part ends the page. A long file's
  // sections stand on a page of their own (SiteLinks::xref_pages): then its last part of lines
  // ends the file's page, and the first of these parts begins the other.
  void tail(std::string& b, uint32_t file, uint32_t from, uint32_t to) const;

  // A file's local tables are made when its first part of lines or routines is rendered and
  // freed when the last of its `parts` such parts is done, so that only the files being
  // written hold theirs. Without this call they are kept to the end.
  void expect_parts(uint32_t file, uint32_t parts) { state_[file].left = parts; }

 private:
  struct LinkSpan;
  struct Scratch;
  struct FileState {
    std::mutex m;
    bool made = false;
    std::atomic<uint32_t> left{0};
  };

  void make_tables(uint32_t file) const;
  // A link from the page of the sections to one of the file's own page: the page's name before
  // "#" where the sections stand apart.
  std::string to_listing(uint32_t file, const std::string& href) const;
  // The page of the sections, from the file's page: "" where they stand on it.
  const std::string& to_sections(uint32_t file) const { return sections_[file]; }
  void part_done(uint32_t file) const;
  void lines_part(std::string& b, uint32_t file, uint32_t from, uint32_t to) const;

  void code_text(std::string& b, uint32_t file, uint32_t li, std::size_t& next_call,
                 Scratch& sc) const;
  LinkSpan name_target(const SiteLine& l, std::string_view name, const SiteName& at) const;
  void ambiguous_calls(std::string& b, uint32_t file) const;
  LocalTables local_tables(uint32_t file, uint32_t r) const;
  void local_table(std::string& b, uint32_t file, const LocalTables& t, bool keywords) const;
  // A main program without lines (a file that begins with its first routine) is not shown.
  bool shown_routine(uint32_t r) const;
  void routine_section(std::string& b, uint32_t file, uint32_t r, const LocalTables& t) const;
  void include_open(std::string& b, uint32_t file, uint32_t block) const;
  std::string include_page(const std::string& name) const;
  // A name as the run shows it: under the language's rules the spelling first written in the
  // run (as in the listing's reports), under the lines' rules as written.
  std::string_view shown_name(std::string_view name) const;

  const SiteLinks& links_;
  const GlobalNames& names_;
  const SitePictures& pictures_;
  std::unordered_map<std::string, std::string> include_pages_;
  // Under the language's rules without a program-wide list: each name's first spelling.
  NameIndex first_spelling_ = name_index(true);
  std::vector<std::string_view> spellings_;
  // By routine, when local tables are asked for; a file's are made and freed as it is written.
  mutable std::vector<LocalTables> tables_;
  std::unique_ptr<FileState[]> state_;  // by file
  std::vector<std::string> sections_;   // by file: the base name of its xref page, or ""
  std::vector<std::string> listing_;    // by file: the base name of its page where split, or ""
  // By file: (line, its place among the file's messages), in line order.
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> messages_at_;
  // By call: its place among the ambiguous calls of its file (from 1), 0 for another call.
  std::vector<uint32_t> ambiguous_number_;
};

}  // namespace scrivlox
