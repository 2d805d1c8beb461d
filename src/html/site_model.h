// What the HTML pages show, made from the models of the run's files (model/file_model.h) and
// the program-wide index over them (model/program_index.h): every source file with its lines,
// their structure marks and the INCLUDE files shown inline, the names and calls where they
// stand, the routines, the messages with the file's own lines, and the calls resolved as the
// index resolves them. Nothing here reads a statement again: every record comes from a model.
//
// Line texts are kept as the source has them, as bytes; decoding belongs to the pages. A file's
// lines and marks sit in two texts of their own, each line an offset into them, so a million
// lines cost little more than their bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/file_model.h"
#include "model/program_index.h"

namespace scrivlox {

constexpr uint32_t kNoLine = UINT32_MAX;
constexpr uint32_t kNoRoutine = UINT32_MAX;

struct SiteLine {
  uint32_t text_start = 0;  // in SiteFile::text
  uint32_t text_size = 0;
  uint32_t marks_start = 0;  // in SiteFile::marks
  uint32_t marks_size = 0;
  int32_t number = 0;  // its line in its own file, as an editor counts
  uint32_t block = 0;  // 0: the page's own file; k: SiteFile::includes[k - 1]
  uint32_t routine = kNoRoutine;
  LineRole role = LineRole::kCode;
  // The line of the page that closes the structure this line opens, or that opens the one it
  // closes (kNoLine for none), and where the structure's word stands in this line.
  uint32_t pair = kNoLine;
  uint32_t pair_start = 0;
  uint32_t pair_size = 0;
};

// An INCLUDE file shown inline: its lines are [first_line, end_line) of the page.
struct IncludeBlock {
  std::string name;
  uint32_t parent = 0;  // the block that includes it
  uint32_t first_line = 0;
  uint32_t end_line = 0;
};

struct SiteMessage {
  uint32_t file = 0;  // the page that shows it
  uint32_t line = kNoLine;
  std::string text;  // with the file's own line numbers
};

struct SiteRoutine {
  std::string name;  // as the source spells it
  uint32_t file = 0;
  // Its PROCEDURE or FUNCTION line (the file's first for the main program) and the line after
  // its last, in the page's lines.
  uint32_t first_line = 0;
  uint32_t end_line = 0;
  bool main_program = false;
};

enum class CallLink : uint8_t { kOne, kAmbiguous, kUnresolved, kNotResolvable };

struct CallSite {
  uint32_t file = 0;
  uint32_t line = kNoLine;  // kNoLine: a call placed on no line
  uint32_t start = 0;       // the called name's bytes in the line
  uint32_t size = 0;
  uint32_t caller = kNoRoutine;
  uint32_t callee = kNoRoutine;  // the one target, or the nearest candidate of an ambiguous call
  CallLink link = CallLink::kUnresolved;
  std::vector<uint32_t> candidates;  // every routine it may reach, nearest first
  std::string name;                  // as written
  bool set_procedure = false;        // SET PROCEDURE TO: makes routines reachable, calls none
};

// A name where it stands in a line: its bytes and its NameFlags.
struct SiteName {
  uint32_t start = 0;
  uint32_t size = 0;
  uint8_t flags = 0;
};

struct SiteFile {
  std::string name;  // as the run was given it
  std::string text;
  std::string marks;
  std::vector<SiteLine> lines;
  std::vector<IncludeBlock> includes;
  std::vector<uint32_t> routines;
  std::vector<uint32_t> messages;
  std::vector<uint32_t> calls;      // in line order
  std::vector<SiteName> names;      // in line order, then by place
  std::vector<uint32_t> name_from;  // by line: its first name in `names`; one more at the end
  // Strings and comments (flags 1) where they stand, in line order; `literal_from` as above.
  std::vector<SiteName> literals;
  std::vector<uint32_t> literal_from;

  std::string_view line_text(const SiteLine& l) const {
    return std::string_view(text).substr(l.text_start, l.text_size);
  }
  std::string_view line_marks(const SiteLine& l) const {
    return std::string_view(marks).substr(l.marks_start, l.marks_size);
  }
  // The names of line li.
  const SiteName* names_begin(uint32_t li) const { return names.data() + name_from[li]; }
  const SiteName* names_end(uint32_t li) const { return names.data() + name_from[li + 1]; }
};

// A line of a call tree (model/program_index.h): a routine reached, or a call that reaches no
// one routine.
struct SiteTreeLine {
  uint32_t depth = 0;
  uint32_t routine = kNoRoutine;
  uint32_t call = UINT32_MAX;  // into Site::calls; UINT32_MAX for the root
  TreeMark mark = TreeMark::kLeaf;
};

// The calls of one target that reaches nothing in the run.
struct SiteUnresolved {
  std::string target;
  std::vector<uint32_t> calls;  // into Site::calls
};

struct Site {
  std::vector<SiteFile> files;
  std::vector<SiteRoutine> routines;
  std::vector<SiteMessage> messages;
  std::vector<CallSite> calls;
  std::vector<std::string> run_messages;  // those that belong to no line of any page
  // The whole program, as the index sees it: a call tree from each main program, the routines
  // nothing calls, the calls that reach nothing (grouped by target).
  std::vector<std::vector<SiteTreeLine>> trees;
  std::vector<uint32_t> uncalled;
  std::vector<SiteUnresolved> unresolved;
  // Read by the language's statement rules: names are case-blind, one entry each, shown as
  // first written.
  bool language = false;
};

// What a file's page takes from its model alone: its lines, names, strings, structures and
// messages, and its routines (numbered from 0 in the file; their `file` is set by build_site).
struct SitePage {
  SiteFile file;
  std::vector<SiteRoutine> routines;
  std::vector<SiteMessage> messages;
  std::vector<std::vector<uint32_t>> page_of;  // by model file and line: its line of the page
};

// Lays out the page of one model, and frees in the model what the page took: the model keeps
// only what the program-wide index reads. Runs on any thread, right after the file is read, so
// that the run never holds every file's whole model at once.
SitePage lay_out_page(FileModel& model);

// The site of the models of a run's files, in the run's order; the calls are resolved by the
// program-wide index over them. The models are taken: what the pages need is kept, the rest
// freed.
Site build_site(std::vector<FileModel> models, std::vector<std::string> run_messages);
// The same with the pages laid out already, one for each model.
Site build_site(std::vector<FileModel> models, std::vector<SitePage> pages,
                std::vector<std::string> run_messages);

}  // namespace scrivlox
