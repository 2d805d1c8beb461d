// The two program-wide records: Options, the run settings that the command line, the
// configuration file, the menus and the dialogs write; and RunState, the counters, levels,
// prefixes and channels of one processing run, made fresh for each run. Settings are 16-bit;
// counters that grow with the input are 32-bit, so that large programs never wrap them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "run/collisions.h"

namespace scrivlox {

constexpr int16_t kOn = -1;
constexpr int16_t kOff = 0;

// How the lines of a source become statements. kLines: every physical line is one statement,
// read by its first word against the few structure words. kLanguage: as the language reads
// them, with continued lines, comments, strings, TEXT blocks and shortened keywords.
enum class StatementRules : uint8_t { kLines, kLanguage };

struct Options {
  // Integer options 1..12, in their fixed order.
  int16_t mak_list = 0;
  int16_t doc_output = 0;
  int16_t make_indented = 0;
  int16_t local_vars = 0;
  int16_t global_vars = 0;
  int16_t local_keys = 0;
  int16_t global_keys = 0;
  int16_t process_includes = 0;
  int16_t language = 0;
  int16_t indent_width = 3;
  int16_t line_length = 80;
  int16_t page_length = 60;
  // Text options 1..7.
  std::string output_name;
  std::string indent_ext;
  std::string page_header;
  std::string config_path;
  std::string keyword_path;
  std::string help_path;
  std::string source_path;
  std::string input_name;
  // Only the conventional command line chooses it; nothing stores it.
  StatementRules statements = StatementRules::kLines;
  // How a source is judged binary. The DOS form and the menu look at its first two bytes (a
  // byte of 128 or more); the conventional form at its content, since box-drawing and accented
  // letters of the DOS code pages are text. Only the conventional command line sets it.
  bool binary_by_content = false;
};

// One open control structure.
struct OpenStructure {
  char kind;              // F D C I S X
  int32_t start_line;     // listing line of the opening statement
  std::string file;       // file that holds it, as it was opened
  int32_t physical_line;  // its line number in that file
  int32_t record = -1;    // the model's record of it; -1 where nothing records it
};

// The open control structures of a reading and the two indentations they give: the listing's
// marks in front of each statement and the indented copy's depth, in levels of width blanks.
// The structure steps move it; the INCLUDE files and the routines' starts edit the marks.
struct StructureState {
  std::vector<OpenStructure> stack;   // grows as needed; top at back()
  std::vector<int32_t> case_numbers;  // saved CASE numbers of enclosing DO CASEs
  int32_t case_depth = 0;
  std::string marks;
  int32_t depth = 0;
  std::size_t width = 3;  // the blanks behind each marker letter, and of each level of the copy
  // The state each #IF still open found (its CASE number too), from which its #ELSE and #ELIF
  // branches are read again; a routine's end forgets them.
  struct Branches {
    std::vector<OpenStructure> stack;
    std::vector<int32_t> case_numbers;
    int32_t case_depth = 0;
    std::string marks;
    int32_t depth = 0;
    int32_t case_number = 0;
  };
  std::vector<Branches> branches;
};

constexpr int kMaxIncludeLevel = 10;

struct RunState {
  RunState() = default;
  // A run starts from its settings: the page layout is copied, the include tables sized.
  explicit RunState(const Options& o);
  RunState(RunState&&) = default;
  RunState& operator=(RunState&&) = default;

  bool concordance_on = false;
  bool keywords_on = false;  // a keyword list is loaded: names are told apart
  int32_t source_line = 1;
  int32_t listing_line = 1;
  int32_t page_line = 5;
  int32_t page_number = 0;
  int32_t subroutine_number = 1;
  std::string subroutine_name;
  StructureState structures;
  int include_level = 1;
  int probe_count = 0;  // how many probe bytes the binary-file test read (0..2)
  int probe_byte_1 = 0;
  int probe_byte_2 = 0;
  std::string heading_time;
  HeadingClock heading_clock;  // the date of each page heading

  // The run's copies of the page settings.
  int16_t indent_width = 3;
  int16_t line_length = 80;
  int16_t page_length = 60;

  // Channels.
  OutputFile doc_out;
  OutputFile indent_out;
  InputFile source_in;
  InputFile mak_in;
  // Input channel of each include level (entry 0 is level 1, the top-level file).
  std::vector<InputFile*> include_channel;
  InputFile* current_channel = nullptr;
  // Name of the file read at each include level, for the problem reports.
  std::vector<std::string> include_name;
  // Every file included so far in the run, as it was first named.
  std::vector<NamedFile> included_files;
  // Physical line about to be read at each include level.
  std::vector<int32_t> include_line;

  // Set when the run must stop early (a store or output failure); every loop tests it.
  bool stopping = false;
};

}  // namespace scrivlox
