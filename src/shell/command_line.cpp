/*
 * Turns a DOS-form tail such as "/FMAIN.PRG /N3 /G" into settings in ctx.opt. is_dos_form looks at
 * the first argument alone to tell such a tail from a path, while parse_command_line works on
 * ctx.command_tail, which must be filled before the call. It goes through the tail once from left
 * to right, so of two tokens that set the same number or name the later one wins. Unknown
 * designators are passed over without a message.
 */
#include "shell/command_line.h"

#include "platform/text.h"
#include "run/numeric.h"
#include "shell/config_file.h"

namespace scrivlox {

namespace {

// Text only: the switch in parse_command_line does not read this table, so a new designator has to
// be entered in both.
const char* const kSyntax[] = {
    "Syntax:  SCRIVLOX [options]",
    "Options: Upper case letters are the option designator,",
    "         lower case letters indicate alpha input, #",
    "         indicates numeric input",
    "/Finput_file  - xBase program source file to be processed",
    "/M            - File is a MAK file",
    "/Ooutput      - Output file or device",
    "/Cconfig_file - Configuration file to be read",
    "/I            - Process INCLUDE files",
    "/N#           - Number of spaces to indent structures",
    "/L###         - Number of characters per line",
    "/P##          - Number of lines per page",
    "/Hpage_header - Text to be printed at the top of each page",
    "/Va           - Variable concordance, L for local, G for",
    "                global, B for both",
    "/Ka           - Keyword concordance, L for local, G for",
    "                global, B for both",
    "/B#           - Programming language: 1 for FoxPro, 2 for",
    "                dBase IV, 3 for FoxBase+, 4 for dBase III",
    "/Sext         - Create indented source files using ext as the",
    "                output file extension",
    "/G            - Run the analysis without accessing the menu, and",
    "                return to DOS",
};

// Only switches on, so "/VL /VG" gives the same as "/VB". Any value other than a single L, G or B
// changes nothing.
void set_concordance(const std::string& value, int16_t& local, int16_t& global) {
  std::string v = upper(value);
  if (v == "L" || v == "B") local = kOn;
  if (v == "G" || v == "B") global = kOn;
}

}  // namespace

std::string syntax_text() {
  std::string out;
  for (const char* line : kSyntax) {
    out += line;
    out += '\n';
  }
  return out;
}

bool is_dos_form(int argc, char** argv) {
  if (argc < 2) return false;
  const char* a = argv[1];
  if (a[0] != '/' || !(is_ascii_letter(static_cast<unsigned char>(a[1])) || a[1] == '?'))
    return false;
  // An absolute path such as /home/me/main.prg is a file to document, not an option: it exists,
  // or the folder it names does (a mistyped file in a real folder is a missing file, not the
  // letters of options). "/FMAIN.PRG" names no folder but the root, which always exists.
  if (exists_as_written(a)) return false;
  const std::string path = a;
  const std::size_t slash = path.rfind('/');
  if (slash == 0) return true;
  // "/Fsrc/main.prg" gives "/Fsrc" here: unless that is a directory, the argument is an option.
  return !is_directory_as_written(path.substr(0, slash));
}

void parse_command_line(Context& ctx) {
  Options& o = ctx.opt;
  const std::string tail = ctx.command_tail;
  bool batch = false;
  std::size_t resume = 0;  // 0-based index where the next search for "/" starts
  for (;;) {
    // For "/FMAIN.PRG /N3" the slash is at 0 and the blank at 10, so the value is "MAIN.PRG"; the
    // search resumes at 2 and finds the next slash at 11.
    std::size_t slash = tail.find('/', resume);
    if (slash == std::string::npos) break;
    std::size_t blank = tail.find(' ', slash + 1);
    std::string token =
        tail.substr(slash, blank == std::string::npos ? std::string::npos : blank - slash);
    char designator = token.size() >= 2 ? to_upper(token[1]) : '\0';
    std::string value = token.size() > 2 ? token.substr(2) : std::string();
    switch (designator) {
      case 'F':
        o.input_name = value;
        break;
      case 'O':
        o.output_name = value;
        o.doc_output = (value.empty() || upper(value) == "NONE") ? kOff : kOn;
        break;
      case 'C':
        // The file is read at its place among the tokens: its numbers and header replace those set
        // before it, and tokens after it replace the file's. A missing file is skipped silently.
        if (file_exists(value)) config_file(ctx, kConfigRead, value);
        break;
      case 'M':
        o.mak_list = kOn;
        break;
      case 'I':
        o.process_includes = kOn;
        break;
      case 'N':
        o.indent_width = numeric_value(value);
        break;
      case 'L':
        o.line_length = numeric_value(value);
        break;
      case 'P':
        o.page_length = numeric_value(value);
        break;
      case 'H':
        // A blank ends the token, so a header is typed with "_" for each blank: "/HMy_page" prints
        // as "My page".
        for (char& c : value)
          if (c == '_') c = ' ';
        o.page_header = value;
        break;
      case 'V':
        set_concordance(value, o.local_vars, o.global_vars);
        break;
      case 'K':
        set_concordance(value, o.local_keys, o.global_keys);
        break;
      case 'B':
        o.language = numeric_value(value);
        break;
      case 'S':
        // A bare /S leaves the copies as they were; a longer extension is cut to three characters.
        if (!value.empty()) {
          o.make_indented = kOn;
          o.indent_ext = value.substr(0, 3);
        }
        break;
      case 'G':
        batch = true;
        break;
      default:
        break;
    }
    // The next search starts just after the designator, so a "/" inside a value begins
    // another token.
    resume = slash + 2;
    if (resume > tail.size()) break;
  }
  // Set after the loop, so tokens that follow /G still apply.
  if (batch) ctx.command_tail = kBatchMarker;
}

}  // namespace scrivlox
