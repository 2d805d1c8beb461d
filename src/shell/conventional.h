// The conventional form of the command line (getopt_long): the same settings as the DOS form,
// with errors reported, standard output as a documentation target, and the check mode, which
// prints every problem of the run on standard error as FILE:LINE: message.
//
// Parsing and applying are two steps because start-up must answer --help, --version and usage
// errors before it draws anything, while the settings (a configuration file among them) take
// effect where the DOS form's would, after the screen is set up, in the order they were given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/check_report.h"
#include "shell/context.h"
#include "shell/reindent_options.h"

namespace scrivlox {

// One setting of the command line, already checked: `option` is the short letter of its
// option (or one of the codes in conventional.cpp for long-only ones), `text` the value as
// typed, `number` the value read as a number where the option takes one.
struct ConventionalSetting {
  int option;
  std::string text;
  int16_t number = 0;
};

// The extensions of the sources a directory stands for, unless --ext says otherwise.
inline const std::vector<std::string> kSrcExt = {"prg", "spr", "mpr"};

struct ConventionalResult {
  bool exit_now = false;  // help, version or a usage error: print `message` and end with status
  int status = 0;
  std::string message;  // for standard output when status is 0, standard error otherwise
  bool batch = false;
  bool check = false;
  bool quiet = false;  // no progress line
  int jobs = 0;        // -j: threads that read the sources of --check; 0 for one a processor
  bool force_headless = false;  // every batch run: nothing is drawn
  bool doc_to_stdout = false;
  std::string html_dir;            // --html: the site's directory, "" for none
  std::string encoding = "cp437";  // --encoding: the code page of the sources for the site
  bool html_pictures = true;       // --no-pictures: false
  bool mak = false;                // -m: the one FILE is a MAK list
  bool indented = false;           // -s: copies are written
  CheckFormat format = CheckFormat::kGcc;
  std::vector<std::string> inputs;                // the FILE arguments, in order
  std::string output;                             // the last -o value, "" when none is given
  std::string word_after_bare_indented;           // a FILE right after a -s without a value
  bool source_list = false;                       // several FILEs or a directory among them
  std::vector<std::string> extensions = kSrcExt;  // of the sources a directory stands for
  std::string tags_file, etags_file;              // "" when not asked for, "-" for standard output
  std::vector<ConventionalSetting> settings;      // in the order given
  ReindentRequest reindent;                       // --reindent and its options

  // --calls: the call reports, or with --format=json (and no --check) the call graph as JSON on
  // standard output; --export: the database to write, "" for none; --significant: the
  // characters of a name the language reads, -1 when not given.
  bool calls = false;
  bool calls_json = false;
  std::string export_file;
  int significant = -1;
};

// Reads the arguments (argv[1] on). Nothing is printed and nothing in ctx changes. terminal
// tells that standard input and output are a terminal: otherwise a FILE is documented in a
// batch run, since the menu needs one.
ConventionalResult parse_conventional(int argc, char** argv, bool terminal = true);

// Applies the settings to ctx.opt in order (reading configuration files) and sets
// ctx.doc_to_stdout. A batch run then goes through run_conventional_batch (batch_run.h).
void apply_conventional(Context& ctx, const ConventionalResult& r);

// The text of --help, made from the table the parser uses.
std::string conventional_help();

}  // namespace scrivlox
