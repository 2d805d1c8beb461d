// What the HTML pages show, kept during the run and written at its end (a call may name a
// routine that only a later file defines): every source file with its lines, their structure
// marks and the INCLUDE files shown inline, the routines, the messages and the calls.
//
// Line texts are kept as the source has them, as bytes; decoding belongs to the pages. A file's
// lines and marks sit in two texts of their own, each line an offset into them, so a million
// lines cost little more than their bytes.
//
// SiteBuilder is fed in the order of the listing: a file begins, its lines come one by one
// (INCLUDE files nested in between), a routine begins before the line that opens it, messages
// arrive naming a file and a line of it, and the file ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/options.h"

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
  std::string text;
};

struct SiteRoutine {
  std::string name;  // as the source spells it
  uint32_t file = 0;
  uint32_t first_line =
      0;  // its PROCEDURE or FUNCTION line (the file's first for the main program)
  uint32_t end_line = 0;
  bool main_program = false;
};

struct CallSite {
  uint32_t file = 0;
  uint32_t line = 0;
  uint32_t start = 0;  // the called name's bytes in the line
  uint32_t size = 0;
  uint32_t caller = kNoRoutine;
  uint32_t callee = kNoRoutine;  // set once every routine is known
  std::string name;              // upper case
};

// A line's part in the statements of the language's rules.
enum class LineRole : uint8_t {
  kNone,       // an empty line, or a line of a TEXT block: of no statement
  kFirst,      // the first line of a statement
  kContinued,  // a later line of a statement: the line before it ends with ";"
};

struct SiteFile {
  std::string name;  // as the run was given it
  std::string text;
  std::string marks;
  std::vector<SiteLine> lines;
  std::vector<LineRole> roles;  // by line, under the language's rules only; empty otherwise
  std::vector<IncludeBlock> includes;
  std::vector<uint32_t> routines;
  std::vector<uint32_t> messages;
  std::vector<uint32_t> calls;

  std::string_view line_text(const SiteLine& l) const {
    return std::string_view(text).substr(l.text_start, l.text_size);
  }
  std::string_view line_marks(const SiteLine& l) const {
    return std::string_view(marks).substr(l.marks_start, l.marks_size);
  }
  // The file a line comes from: the page's own or an included one.
  const std::string& source_of(const SiteLine& l) const {
    return l.block == 0 ? name : includes[l.block - 1].name;
  }
};

struct Site {
  std::vector<SiteFile> files;
  std::vector<SiteRoutine> routines;
  std::vector<SiteMessage> messages;
  std::vector<CallSite> calls;
  std::vector<std::string> run_messages;  // those that belong to no line of any page
  // Read by the language's statement rules: names are case-blind, one entry each, shown as
  // first written.
  bool language = false;
};

class SiteBuilder {
 public:
  void begin_file(const std::string& name, const std::string& main_program);
  void begin_include(const std::string& name);
  void end_include();
  // One physical line of the file being read (top-level or included), empty ones too.
  void line(int32_t number, std::string_view marks, std::string_view text);
  // A routine whose PROCEDURE or FUNCTION statement is the next line.
  void routine(const std::string& name);
  // A routine whose statement is a line given already: the latest of that number in that file.
  void routine_at(const std::string& name, std::string_view file, int32_t number);
  // The structure marks the listing gives a line given already.
  void mark_line(std::string_view file, int32_t number, std::string_view marks);
  // A message about a line of a file of the run (0 for no line).
  void message(const std::string& file, int32_t number, const std::string& text);
  void end_file();

  // Reads the lines by the run's statement rules and links every call to the routine it
  // names; the site is complete after it.
  Site& finish(StatementRules rules = StatementRules::kLines);
  Site& site() { return site_; }

 private:
  SiteFile* current() { return in_file_ ? &site_.files.back() : nullptr; }
  // The latest line of that number in that file, looking back at most `limit` lines.
  uint32_t find_line(std::string_view file, int32_t number, std::size_t limit) const;
  void close_routine();

  Site site_;
  bool in_file_ = false;
  uint32_t block_ = 0;
  uint32_t routine_ = kNoRoutine;
};

}  // namespace scrivlox
