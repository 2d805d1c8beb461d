#include "shell/conventional.h"

#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/code_page.h"
#include "platform/dos.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "run/doc_writer.h"
#include "run/numeric.h"
#include "shell/config_file.h"
#include "shell/reindent_run.h"

namespace scrivlox {

namespace {

// Codes of the options that have no short letter.
constexpr int kVarsOption = 256;
constexpr int kKeysOption = 257;
constexpr int kCheckOption = 258;
constexpr int kVersionOption = 259;
constexpr int kStatementsOption = 260;
constexpr int kHtmlOption = 261;
constexpr int kEncodingOption = 262;
constexpr int kExtOption = 263;
constexpr int kFormatOption = 264;
constexpr int kTagsOption = 265;
constexpr int kEtagsOption = 266;
constexpr int kNoPicturesOption = 267;
// The formatter's (reindent_options.h).
constexpr int kReindentOption = 300;
constexpr int kInPlaceOption = 301;
constexpr int kDiffOption = 302;
constexpr int kStdinNameOption = 303;
constexpr int kKeywordCaseOption = 304;
constexpr int kExpandOption = 305;
constexpr int kIndentTabsOption = 306;
constexpr int kTrimOption = 307;
constexpr int kTabSizeOption = 308;
// The whole program's (program_run.h).
constexpr int kCallsOption = 320;
constexpr int kExportOption = 321;
constexpr int kSignificantOption = 322;
// What getopt_long returns for an argument that is not an option when the option string
// begins with "-": the arguments then stay in their order.
constexpr int kFileArgument = 1;
// A number of threads is written in at most this many digits.
constexpr std::size_t kMaxJobsDigits = 4;

struct OptionSpec {
  const char* name;
  int code;          // short letter, or one of the codes above
  int has_arg;       // no_argument, required_argument or optional_argument
  const char* arg;   // the value's name in the help text
  const char* help;  // "\n" starts a continuation line
};

// The one table of options: the parser's option strings and the help text are both made
// from it.
const OptionSpec kOptions[] = {
    {"input", 'f', required_argument, "FILE",
     "a source file or a directory of sources, or the\nMAK list with -m; FILE alone says the same"},
    {"ext", kExtOption, required_argument, "LIST",
     "extensions of the sources in a directory\n(prg,spr,mpr by default)"},
    {"mak", 'm', no_argument, nullptr, "FILE is a MAK list of source files"},
    {"output", 'o', required_argument, "NAME",
     "documentation to a file, a device (LPT1..COM4),\nor \"-\" for standard output; "
     "\"none\" switches it off"},
    {"config", 'c', required_argument, "FILE", "read a configuration file, in order with the rest"},
    {"includes", 'i', no_argument, nullptr, "process INCLUDE files"},
    {"indent", 'n', required_argument, "N", "spaces per structure level"},
    {"line-length", 'l', required_argument, "N", "characters per line, 0 for no wrapping"},
    {"page-length", 'p', required_argument, "N", "lines per page"},
    {"header", 'H', required_argument, "TEXT",
     "page header; blanks allowed, \"_\" kept as it is;\n"
     "\\N file, \\S routine, \\D date, \\T time, \\P page\n"
     "(default \"\\N  \\S  \\D \\T  Page \\P\")"},
    {"vars", kVarsOption, required_argument, "local|global|both", "variable cross-references"},
    {"keys", kKeysOption, required_argument, "local|global|both", "keyword cross-references"},
    {"language", 'b', required_argument, "NAME|N",
     "none, foxpro, dbase4, foxbase, dbase3, or 0..4"},
    {"indented", 's', optional_argument, "EXT", "write indented copies (extension SRC by default)"},
    {"statements", kStatementsOption, required_argument, "lines|language",
     "how lines become statements: language, as\nFoxPro and dBase read them: continued lines,\n"
     "comments, strings, TEXT blocks, shortened\nkeywords, case-blind names (the default of\n"
     "every run without the menu); lines, each line\nis one statement of the few structure "
     "words\n(the menu's default)"},
    {"html", kHtmlOption, required_argument, "DIR",
     "documentation also as HTML pages in DIR, with\nlinks to lines, names and routines; implies "
     "--batch"},
    {"no-pictures", kNoPicturesOption, no_argument, nullptr,
     "HTML pages without the pictures of the calls\n(Graphviz is not run)"},
    {"encoding", kEncodingOption, required_argument, "NAME",
     "code page of the sources for the HTML pages:\ncp437 (the default), cp850, cp1252, ..."},
    {"batch", 'g', no_argument, nullptr, "run once without the menu and end"},
    {"check", kCheckOption, no_argument, nullptr,
     "batch run that reports every problem on standard\nerror as FILE:LINE: message"},
    {"format", kFormatOption, required_argument, "gcc|json|sarif",
     "how --check reports: gcc as above, or on\nstandard output one JSON object per problem\n"
     "and line, or one SARIF 2.1.0 log"},
    {"tags", kTagsOption, required_argument, "FILE",
     "write a tags file of every PROCEDURE and\nFUNCTION (\"-\" for standard output)"},
    {"etags", kEtagsOption, required_argument, "FILE", "the same in the format Emacs reads"},
    {"reindent", kReindentOption, no_argument, nullptr,
     "format sources: re-indent them by their structures,\nchanging nothing they mean; FILE (or - "
     "for\n"
     "standard input) to standard output, unless:"},
    {"in-place", kInPlaceOption, no_argument, nullptr,
     "with --reindent: rewrite each FILE, and the sources\nin each directory, that would change"},
    {"diff", kDiffOption, no_argument, nullptr,
     "with --reindent: a unified diff of each file that\nwould change; nothing written"},
    {"stdin-filename", kStdinNameOption, required_argument, "NAME",
     "the name standard input (FILE \"-\") is shown by"},
    {"keyword-case", kKeywordCaseOption, required_argument, "upper|lower|keep",
     "with --reindent: the letter case of keywords\n(keep by default)"},
    {"expand-keywords", kExpandOption, no_argument, nullptr,
     "with --reindent: first words and closers written\nwhole (REPL: REPLACE)"},
    {"indent-tabs", kIndentTabsOption, no_argument, nullptr,
     "with --reindent: a TAB per level, not -n blanks"},
    {"tab-size", kTabSizeOption, required_argument, "N",
     "with --reindent: the columns a TAB stands for,\n1 to 20 (8 by default)"},
    {"trim", kTrimOption, no_argument, nullptr, "with --reindent: trailing blanks removed"},
    {"jobs", 'j', required_argument, "N",
     "the sources are read into their models on N\nthreads (by default one per processor); a "
     "listing\nand the copies are written on one"},
    {"calls", kCallsOption, no_argument, nullptr,
     "call reports after the table of contents; with\n--format=json the call graph on standard "
     "output"},
    {"export", kExportOption, required_argument, "FILE",
     "the run's routines, calls and names as one\nSQLite database"},
    {"significant", kSignificantOption, required_argument, "N",
     "characters of a name the language reads (10,\nwhole names in Visual FoxPro files); 0 for "
     "whole\nnames everywhere"},
    {"quiet", 'q', no_argument, nullptr, "no progress line on standard error"},
    {"help", 'h', no_argument, nullptr, "this text"},
    {"version", kVersionOption, no_argument, nullptr, "program name and version"},
};

constexpr std::size_t kHelpColumn = 28;

// The heading of the conventional form when neither -H nor a configuration file sets one:
// where a page is, and when it was printed.
constexpr const char* kConventionalHeading = "\\N  \\S  \\D \\T  Page \\P";

const OptionSpec* find_option(int code) {
  for (const OptionSpec& o : kOptions)
    if (o.code == code) return &o;
  return nullptr;
}

std::string short_options() {
  std::string s = "-:";  // arguments in order; ':' for a missing value
  for (const OptionSpec& o : kOptions) {
    if (o.code > 255) continue;
    s += static_cast<char>(o.code);
    if (o.has_arg == required_argument) s += ':';
    if (o.has_arg == optional_argument) s += "::";
  }
  return s;
}

std::vector<option> long_options() {
  std::vector<option> v;
  for (const OptionSpec& o : kOptions) v.push_back({o.name, o.has_arg, nullptr, o.code});
  v.push_back({nullptr, 0, nullptr, 0});
  return v;
}

constexpr std::string_view kMakSuffix = ".MAK";

ConventionalResult usage_error(const std::string& what) {
  ConventionalResult r;
  r.exit_now = true;
  r.status = 2;
  r.message = "scrivlox: " + what + "\nTry 'scrivlox --help'.\n";
  return r;
}

// A long option as typed ("--ind" or "--mak=x"): its name part.
std::string long_name_typed(const char* arg) {
  std::string s = arg + 2;
  return s.substr(0, s.find('='));
}

// The options whose names begin with the typed text; one with exactly that name comes alone.
std::vector<const OptionSpec*> long_matches(const std::string& typed) {
  std::vector<const OptionSpec*> found;
  for (const OptionSpec& o : kOptions) {
    std::string name = o.name;
    if (name == typed) return {&o};
    if (name.compare(0, typed.size(), typed) == 0) found.push_back(&o);
  }
  return found;
}

std::string ascii_lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Whether the text begins with a number in the sense of numeric_value.
bool has_number(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  auto digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  return digit(i) || (i < text.size() && text[i] == '.' && digit(i + 1));
}

bool language_number(const std::string& text, int16_t& number) {
  static const char* const kNames[] = {"NONE", "FOXPRO", "DBASE4", "FOXBASE", "DBASE3"};
  std::string u = upper(text);
  for (int16_t n = 0; n < 5; ++n) {
    if (u == kNames[n]) {
      number = n;
      return true;
    }
  }
  if (!has_number(text)) return false;
  number = numeric_value(text);
  return number >= 0 && number <= 4;
}

// "local", "global" or "both" in any letter case, as the letter the DOS form uses.
bool concordance_letter(const std::string& text, std::string& letter) {
  std::string u = upper(text);
  if (u != "LOCAL" && u != "GLOBAL" && u != "BOTH") return false;
  letter = u.substr(0, 1);
  return true;
}

// "prg,spr,.MPR": the extensions without their dots; none may be empty.
bool extension_list(const std::string& text, std::vector<std::string>& out) {
  std::vector<std::string> list;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(',', start);
    std::string ext = text.substr(start, comma == std::string::npos ? comma : comma - start);
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    if (ext.empty() || ext.find_first_of("./") != std::string::npos) return false;
    list.push_back(ext);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  out = list;
  return true;
}

// The ranges of the numbers in the conventional form (the DOS form takes any number): a
// structure level is indented by at most kMaxIndent blanks, a line holds at least
// kMinLineLength characters (0 for no wrapping), and a page holds its heading and a line more.
constexpr int16_t kMaxIndent = 20;
constexpr int16_t kMinLineLength = 20;
constexpr int16_t kMinPageLength = kPageHeadingLines + 1;
// A TAB stands for 1 to kMaxTabSize columns.
constexpr int16_t kMaxTabSize = 20;

bool number_in_range(int option, int16_t n) {
  switch (option) {
    case 'n':
      return n >= 0 && n <= kMaxIndent;
    case 'l':
      return n == 0 || n >= kMinLineLength;
    default:
      return n >= kMinPageLength;
  }
}

std::string number_wanted(int option) {
  switch (option) {
    case 'n':
      return "a number from 0 to " + std::to_string(kMaxIndent);
    case 'l':
      return "0 for no wrapping, or a number from " + std::to_string(kMinLineLength);
    default:
      return "a number from " + std::to_string(kMinPageLength) + ", the " +
             std::to_string(kPageHeadingLines) + " heading lines and one more";
  }
}

void set_concordance(const std::string& letter, int16_t& local, int16_t& global) {
  if (letter == "L" || letter == "B") local = kOn;
  if (letter == "G" || letter == "B") global = kOn;
}

}  // namespace

std::string conventional_help() {
  std::string out =
      "Usage: scrivlox [OPTION]... [FILE]...\n"
      "Document and check xBase program source: a paged listing with the control\n"
      "structures marked, cross-references of variables and keywords, indented copies.\n"
      "A directory stands for every source beneath it. Several files, a directory,\n"
      "--batch, --check, --html or a tags file make one run without the menu;\n"
      "otherwise the menu shell opens with these settings.\n\n";
  for (const OptionSpec& o : kOptions) {
    std::string left = "  ";
    left += o.code <= 255 ? std::string("-") + static_cast<char>(o.code) + ", " : "    ";
    left += "--";
    left += o.name;
    if (o.has_arg == required_argument) left += std::string("=") + o.arg;
    if (o.has_arg == optional_argument) left += std::string("[=") + o.arg + "]";
    out += left;
    if (left.size() + 2 > kHelpColumn) {
      out += '\n';
      left.clear();
    }
    out += std::string(kHelpColumn - left.size(), ' ');
    for (const char* c = o.help; *c; ++c) {
      out += *c;
      if (*c == '\n') out += std::string(kHelpColumn, ' ');
    }
    out += '\n';
  }
  out +=
      "\nOptions apply in the order given; a later one wins, and -c reads its file at\n"
      "its place among them. A first argument such as /FMAIN.PRG selects the DOS form\n"
      "of the command line instead; \"scrivlox /?\" lists it.\n\n"
      "Exit status: 0 done, and for --check no problems found; 1 --check found\n"
      "problems; 2 usage error; 3 the run could not do its job (an input missing or\n"
      "unreadable, an output not written, a run stopped by an alert).\n";
  return out;
}

ConventionalResult parse_conventional(int argc, char** argv, bool terminal) {
  ConventionalResult r;
  const std::string shorts = short_options();
  const std::vector<option> longs = long_options();
  bool statements_given = false;
  bool check_given = false;
  bool have_output = false;
  std::string& output = r.output;
  int after_bare_indented = -1;  // the argument right after a -s without a value
  auto add_file = [&](const std::string& name) {
    r.inputs.push_back(name);
    r.settings.push_back({'f', name});
  };

  opterr = 0;
  optind = 0;  // full reinitialisation, so that the parser can be called again
  for (;;) {
    // The argument getopt is about to look at: the one at optind, also in the middle of a
    // group of short options such as "-mi".
    const char* current = argv[optind == 0 ? 1 : optind];
    int c = getopt_long(argc, argv, shorts.c_str(), longs.data(), nullptr);
    if (c == -1) break;
    bool typed_long = current && current[0] == '-' && current[1] == '-';
    if (c == '?' || c == ':') {
      if (typed_long) {
        std::string typed = long_name_typed(current);
        std::vector<const OptionSpec*> found = long_matches(typed);
        if (found.empty()) return usage_error("unrecognized option '--" + typed + "'");
        if (found.size() > 1) return usage_error("option '--" + typed + "' is ambiguous");
        if (c == ':')
          return usage_error("option '--" + std::string(found[0]->name) + "' needs a value");
        return usage_error("option '--" + std::string(found[0]->name) + "' takes no value");
      }
      std::string letter(1, static_cast<char>(optopt));
      if (c == ':') return usage_error("option '-" + letter + "' needs a value");
      return usage_error("invalid option '-" + letter + "'");
    }
    const OptionSpec* spec = find_option(c);
    std::string named = spec ? (typed_long ? std::string("--") + spec->name
                                           : std::string("-") + static_cast<char>(c))
                             : std::string();
    std::string value = optarg ? optarg : "";
    auto bad_value = [&](const std::string& wanted) {
      return usage_error("invalid value '" + value + "' for " + named + " (" + wanted + ")");
    };
    switch (c) {
      case kFileArgument:
        if (optind - 1 == after_bare_indented) r.word_after_bare_indented = value;
        add_file(value);
        break;
      case 'f':
        add_file(value);
        break;
      case 'o':
        if (value.empty()) return bad_value("a file or device name, \"-\" or \"none\"");
        have_output = true;
        output = value;
        r.settings.push_back({'o', value});
        break;
      case 'c':
        if (!file_exists(value)) return usage_error("configuration file '" + value + "' not found");
        r.settings.push_back({'c', value});
        break;
      case 'n':
      case 'l':
      case 'p': {
        if (!has_number(value)) return bad_value(number_wanted(c));
        int16_t n = numeric_value(value);
        if (!number_in_range(c, n)) return bad_value(number_wanted(c));
        r.settings.push_back({c, value, n});
        break;
      }
      case 'b': {
        int16_t n = 0;
        if (!language_number(value, n))
          return bad_value("none, foxpro, dbase4, foxbase, dbase3 or 0..4");
        r.settings.push_back({c, value, n});
        break;
      }
      case kStatementsOption: {
        std::string u = upper(value);
        if (u != "LINES" && u != "LANGUAGE") return bad_value("lines or language");
        statements_given = true;
        r.settings.push_back({c, value, int16_t(u == "LANGUAGE" ? 1 : 0)});
        break;
      }
      case kVarsOption:
      case kKeysOption: {
        std::string letter;
        if (!concordance_letter(value, letter)) return bad_value("local, global or both");
        r.settings.push_back({c, letter});
        break;
      }
      case 's':
        if (optarg && value.empty()) return bad_value("an extension such as SRC");
        if (!optarg) after_bare_indented = optind;
        r.indented = true;
        r.settings.push_back({c, value});
        break;
      case 'm':
        r.mak = true;
        r.settings.push_back({c, value});
        break;
      case 'i':
      case 'H':
        r.settings.push_back({c, value});
        break;
      case kNoPicturesOption:
        r.html_pictures = false;
        break;
      case kHtmlOption:
        if (value.empty()) return bad_value("a directory");
        r.html_dir = value;
        r.batch = true;
        break;
      case kEncodingOption: {
        CodePage code_page;
        if (!code_page.open(value)) return bad_value("a code page such as cp437, cp850 or cp1252");
        r.encoding = value;
        break;
      }
      case 'g':
        r.batch = true;
        break;
      case 'q':
        r.quiet = true;
        break;
      case 'j': {
        const bool digits = !value.empty() && value.size() <= kMaxJobsDigits &&
                            value.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoi(value) < 1) return bad_value("a number of threads from 1");
        r.jobs = std::stoi(value);
        break;
      }
      case kCheckOption:
        r.check = true;
        check_given = true;
        break;
      case kFormatOption:
        if (!parse_check_format(ascii_lower(value), r.format))
          return bad_value("gcc, json or sarif");
        r.check = true;
        break;
      case kCallsOption:
        r.calls = true;
        break;
      case kExportOption:
        // A database is a file: standard output cannot hold one.
        if (value.empty() || value == "-") return bad_value("a file name");
        r.export_file = value;
        break;
      case kSignificantOption: {
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || n < 0 || n > 255)
          return bad_value("a number of characters from 0 to 255");
        r.significant = static_cast<int>(n);
        break;
      }
      case kExtOption:
        if (!extension_list(value, r.extensions)) return bad_value("extensions such as prg,spr");
        break;
      case kTagsOption:
      case kEtagsOption:
        if (value.empty()) return bad_value("a file name, or \"-\" for standard output");
        (c == kTagsOption ? r.tags_file : r.etags_file) = value;
        break;
      case kReindentOption:
        r.reindent.on = true;
        break;
      case kInPlaceOption:
      case kDiffOption:
      case kExpandOption:
      case kIndentTabsOption:
      case kTrimOption:
        r.reindent.any_option = true;
        (c == kInPlaceOption      ? r.reindent.in_place
         : c == kDiffOption       ? r.reindent.diff
         : c == kExpandOption     ? r.reindent.expand_keywords
         : c == kIndentTabsOption ? r.reindent.indent_tabs
                                  : r.reindent.trim) = true;
        break;
      case kStdinNameOption:
        if (value.empty()) return bad_value("a file name");
        r.reindent.stdin_name = value;
        break;
      case kTabSizeOption: {
        const std::string wanted = "a number from 1 to " + std::to_string(kMaxTabSize);
        if (!has_number(value)) return bad_value(wanted);
        const int16_t n = numeric_value(value);
        if (n < 1 || n > kMaxTabSize) return bad_value(wanted);
        r.reindent.any_option = true;
        r.reindent.tab_size = n;
        break;
      }
      case kKeywordCaseOption: {
        const std::string u = upper(value);
        if (u != "UPPER" && u != "LOWER" && u != "KEEP") return bad_value("upper, lower or keep");
        r.reindent.any_option = true;
        r.reindent.keyword_case = u == "UPPER"   ? KeywordCase::kUpper
                                  : u == "LOWER" ? KeywordCase::kLower
                                                 : KeywordCase::kKeep;
        break;
      }
      case 'h':
        r = ConventionalResult{};
        r.exit_now = true;
        r.message = conventional_help();
        return r;
      case kVersionOption:
        r = ConventionalResult{};
        r.exit_now = true;
        r.message = std::string("scrivlox ") + SCRIVLOX_VERSION + "\n";
        return r;
      default:
        return usage_error("invalid option '" + std::string(current ? current : "") + "'");
    }
  }
  // After "--" the rest are files whatever they look like.
  for (int i = optind; i < argc; ++i) add_file(argv[i]);
  // The formatter's runs are checked on their own (reindent_run.cpp).
  if (r.reindent.on || r.reindent.any_option) {
    bool foreign = !r.html_dir.empty() || !r.tags_file.empty() || !r.etags_file.empty() ||
                   r.format != CheckFormat::kGcc || r.calls || !r.export_file.empty() ||
                   r.significant >= 0;
    for (const ConventionalSetting& s : r.settings)
      foreign = foreign ||
                (s.option != 'f' && s.option != 'n' && s.option != 'b' &&
                 s.option != kStatementsOption) ||
                (s.option == kStatementsOption && s.number == 0);
    if (foreign)
      return usage_error(
          "--reindent reads the sources by the language's rules and takes of the other options "
          "only -n, -b, --ext and -q");
    const std::string problem = reindent_usage_problem(r);
    if (!problem.empty()) return usage_error(problem);
    return r;
  }

  // --calls --format=json is the call graph, not the check mode, unless --check says so.
  if (r.calls && r.check && !check_given && r.format == CheckFormat::kJson) {
    r.check = false;
    r.calls_json = true;
  }
  if (r.calls || !r.export_file.empty()) r.batch = true;

  // Several files, or the sources of a directory, are one batch run over all of them.
  for (const std::string& name : r.inputs)
    if (is_directory(name)) r.source_list = true;
  if (r.inputs.size() > 1) r.source_list = true;
  if (r.source_list && r.mak)
    return usage_error("-m reads one MAK list; several files or a directory are a list already");
  if (r.source_list || r.check || !r.tags_file.empty() || !r.etags_file.empty()) r.batch = true;
  // "-" is standard input, read once by a batch run.
  const auto stdin_uses = std::count(r.inputs.begin(), r.inputs.end(), "-");
  if (stdin_uses > 1) return usage_error("standard input (-) can be read once");
  if (stdin_uses > 0) r.batch = true;
  if (!r.reindent.stdin_name.empty() && stdin_uses == 0)
    return usage_error("--stdin-filename names standard input, given as the FILE \"-\"");
  if (stdin_uses > 0 && r.mak) return usage_error("a MAK list is read from a file, not from -");
  if (stdin_uses > 0 && r.indented)
    return usage_error("indented copies (-s) are written beside a source file, not for -");
  // A pipe (a FIFO, or the /dev/fd/N of <(...)) is read once, as standard input is, by a batch
  // run; it has no folder to take an indented copy.
  const bool pipe_given = std::any_of(r.inputs.begin(), r.inputs.end(), [](const std::string& f) {
    return f != "-" && is_pipe_as_written(resolve_name(f));
  });
  if (pipe_given) r.batch = true;
  if (pipe_given && r.indented)
    return usage_error("indented copies (-s) are written beside a source file, not for a pipe");
  // The menu is for terminals: a FILE read from a pipe or written into one is documented once.
  if (!terminal && !r.inputs.empty()) r.batch = true;
  if (r.batch && r.inputs.empty()) return usage_error("a batch run needs a FILE or a directory");
  // A FILE named as a MAK list is one: without -m its entries would be read as statements, and
  // a check of them would find nothing. The menu takes it as the input file it is shown.
  if (r.batch && !r.mak)
    for (const std::string& name : r.inputs)
      if (name.size() > kMakSuffix.size() &&
          upper(std::string_view(name).substr(name.size() - kMakSuffix.size())) == kMakSuffix)
        return usage_error(name + " is named as a MAK list: -m reads it as one (scrivlox -m ... " +
                           name + ")");

  // A batch run reads the sources as the language does unless told otherwise (a configuration
  // file that chooses rules comes later and wins); the menu keeps the lines' rules unless its
  // settings or its configuration file choose the language's.
  if (r.batch && !statements_given)
    r.settings.insert(r.settings.begin(), {kStatementsOption, "language", 1});

  // A batch run with nothing else to write documents to standard output, like other filters.
  r.doc_to_stdout = output == "-";
  if (r.batch && !r.check && !have_output && !r.indented && r.html_dir.empty() &&
      r.tags_file.empty() && r.etags_file.empty() && !r.calls_json && r.export_file.empty()) {
    r.doc_to_stdout = true;
    r.settings.push_back({'o', "-"});
  }
  if (r.doc_to_stdout && !r.batch)
    return usage_error(
        "standard output (-o -) is for --batch or --check runs; the menu shell "
        "needs the terminal");
  int on_stdout = (r.doc_to_stdout ? 1 : 0) + (r.check && r.format != CheckFormat::kGcc ? 1 : 0) +
                  (r.tags_file == "-" ? 1 : 0) + (r.etags_file == "-" ? 1 : 0) +
                  (r.calls_json ? 1 : 0);
  if (on_stdout > 1)
    return usage_error(
        "only one of the documentation (-o -), the check report (--format=json|sarif) and "
        "a tags file (--tags=- or --etags=-) can go to standard output");
  // A conventional batch run never draws the screen.
  r.force_headless = r.batch;
  return r;
}

void apply_conventional(Context& ctx, const ConventionalResult& r) {
  Options& o = ctx.opt;
  o.page_header = kConventionalHeading;
  o.binary_by_content = r.batch;
  for (const ConventionalSetting& s : r.settings) {
    switch (s.option) {
      case 'f':
        o.input_name = s.text;
        break;
      case 'm':
        o.mak_list = kOn;
        break;
      case 'o':
        o.output_name = s.text;
        o.doc_output = upper(s.text) == "NONE" ? kOff : kOn;
        break;
      case 'c':
        // Checked when parsing; a file removed since then is skipped as the DOS form skips it.
        if (file_exists(s.text)) config_file(ctx, kConfigRead, s.text);
        break;
      case 'i':
        o.process_includes = kOn;
        break;
      case 'n':
        o.indent_width = s.number;
        break;
      case 'l':
        o.line_length = s.number;
        break;
      case 'p':
        o.page_length = s.number;
        break;
      case 'H':
        o.page_header = s.text;
        break;
      case kVarsOption:
        set_concordance(s.text, o.local_vars, o.global_vars);
        break;
      case kKeysOption:
        set_concordance(s.text, o.local_keys, o.global_keys);
        break;
      case 'b':
        o.language = s.number;
        break;
      case kStatementsOption:
        o.statements = s.number ? StatementRules::kLanguage : StatementRules::kLines;
        break;
      case 's':
        o.make_indented = kOn;
        if (!s.text.empty()) o.indent_ext = s.text.substr(0, 3);
        break;
      default:
        break;
    }
  }
  ctx.doc_to_stdout = r.doc_to_stdout;
  ctx.conventional_batch = r.batch;  // the menu keeps its case-blind names
  ctx.html_dir = r.html_dir;
  ctx.jobs = r.jobs;
  ctx.html_encoding = r.encoding;
  ctx.html_pictures = r.html_pictures;
  ctx.html_extensions.clear();
  for (const std::string& e : r.extensions)
    ctx.html_extensions += (ctx.html_extensions.empty() ? "" : ",") + e;
}

}  // namespace scrivlox
