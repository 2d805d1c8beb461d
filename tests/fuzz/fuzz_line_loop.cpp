// A whole batch run over one source file: the line reader, the statement scanner, the
// structure tracker, INCLUDE files, the work store and the reports, with the listing written to
// an in-memory file. The first four bytes of the input choose the settings, the rest is the
// source; in MAK mode the source is its own MAK list as well, so its lines name the files of
// the run (itself among them when a line says in.prg). Each input runs under both statement
// rules: the language's carry more across lines (open strings, continued comments, TEXT
// blocks). Besides the sanitizers it checks that no work file is left and, for a single file,
// that the listing's line ends stay CR LF pairs and that the language's indented copy differs
// from the source only in leading blanks and TABs. The formatter reads each input too, with
// options the settings bytes choose: it must never refuse its own text (what it gives reads as
// the source reads), and a second pass must change nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "format/reindent.h"
#include "fuzz_support.h"
#include "shell/processing.h"

using namespace scrivlox;

namespace {

constexpr std::size_t kSettingBytes = 4;

// A file the source can name in INCLUDE $ 'inc.prg': it opens structures and closes others.
const char* const kIncluded =
    "DO CASE\r\nCASE x\r\nIF y\r\nENDDO\r\nENDCASE\r\nFOR i = 1 TO 3\r\nPROCEDURE Inner\r\n";

void set_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::string& dir = fuzz::scratch_dir();
  fuzz::write_file(dir + "inc.prg", kIncluded);
  std::vector<std::vector<std::string>> words;
  for (const char* w : {"CASE", "DO", "ENDDO", "FOR", "FUNCTION", "IF", "PROCEDURE", "REPLACE",
                        "STORE", "USE", "WHILE"})
    words.push_back({w});
  fuzz::write_file(dir + "FOXPRO.WKY", fuzz::dbf_table({15}, words));
}

// How many times the word INCLUDE stands in the data, in any letter case.
int include_lines(const uint8_t* data, std::size_t size) {
  static const char kWord[] = "INCLUDE";
  int count = 0;
  for (std::size_t i = 0; i + 7 <= size; ++i) {
    std::size_t k = 0;
    while (k < 7 && (data[i + k] & 0xdf) == kWord[k]) ++k;
    if (k == 7) ++count;
  }
  return count;
}

// The lines of a text without their leading blanks and TABs, each with its line end.
std::string without_indentation(const std::string& text) {
  std::string out;
  bool at_start = true;
  for (char c : text) {
    if (at_start && (c == ' ' || c == '\t')) continue;
    at_start = c == '\r' || c == '\n';
    out += c;
  }
  return out;
}

void run_once(const uint8_t* data, std::size_t size, StatementRules rules) {
  static fuzz::QuietContext q;
  static fuzz::MemoryFile listing;
  q.reset();
  q.ctx.opt.statements = rules;
  Options& o = q.ctx.opt;
  const uint8_t flags = data[0];
  fuzz::set_reports(o, flags);
  o.process_includes = (flags & 0x10) ? kOn : kOff;
  o.make_indented = (flags & 0x20) ? kOn : kOff;
  o.language = (flags & 0x40) ? 1 : 0;
  o.doc_output = (flags & 0x80) ? kOff : kOn;
  // Settings are not range-checked: negative and zero values reach the run too.
  o.mak_list = (data[1] & 0x80) ? kOn : kOff;
  o.indent_width = int16_t((data[1] & 0x7f) % 12 - 4);
  o.line_length = int16_t(int8_t(data[2]));
  o.page_length = int16_t(int8_t(data[3]) % 70);
  o.page_header = "\\S \\P \\N \\D \\T \\X \\";
  // A file that includes itself k times is read k^9 times over, as designed (ten levels deep):
  // a long run rather than a fault, so with more than one INCLUDE the includes go off.
  if (o.process_includes && include_lines(data, size) > 1) o.process_includes = kOff;
  o.input_name = fuzz::scratch_dir() + "in.prg";
  o.output_name = listing.name();
  fuzz::write_file(o.input_name, data + kSettingBytes, size - kSettingBytes);

  listing.clear();
  // A copy of an earlier run would pass for this run's, or be found by an INCLUDE.
  std::remove((fuzz::scratch_dir() + "in.SRC").c_str());
  run_processing(q.ctx, RunMode::kBatch);

  if (access("tavrel.var", F_OK) == 0) std::abort();  // the work file outlived the run
  // A MAK entry is a name as the list holds it, line-end bytes of a quoted entry included, and
  // the heading and the contents print it so; only the listing of a named file must keep pairs.
  if (o.mak_list) return;
  std::string out = listing.contents();
  for (std::size_t i = 0; i < out.size(); ++i) {
    bool lone_cr = out[i] == '\r' && (i + 1 == out.size() || out[i + 1] != '\n');
    bool lone_lf = out[i] == '\n' && (i == 0 || out[i - 1] != '\r');
    if (lone_cr || lone_lf) std::abort();
  }
  // Under the language's rules the copy keeps every byte but the leading blanks and TABs.
  if (rules != StatementRules::kLanguage || !o.make_indented) return;
  std::string source(reinterpret_cast<const char*>(data) + kSettingBytes, size - kSettingBytes);
  std::string copy;
  if (!read_whole_file(fuzz::scratch_dir() + "in.SRC", copy)) std::abort();
  if (without_indentation(copy) != without_indentation(source)) std::abort();
}

void format_once(const uint8_t* data, std::size_t size) {
  FormatOptions o;
  o.indent_width = data[1] % 9;
  o.indent_tabs = (data[2] & 1) != 0;
  o.keyword_case = KeywordCase((data[2] >> 1) % 3);
  o.expand_keywords = (data[2] & 8) != 0;
  o.trim = (data[2] & 16) != 0;
  o.tab_size = 1 + data[3] % 8;
  const std::string_view source(reinterpret_cast<const char*>(data) + kSettingBytes,
                                size - kSettingBytes);
  const FormatResult once = format_text("in.prg", source, o);
  if (once.refused) {
    if (once.binary) return;
    std::fprintf(stderr, "refused at line %d: %s\n", once.line, once.reason.c_str());
    std::abort();
  }
  const FormatResult twice = format_text("in.prg", once.text, o);
  if (twice.refused || twice.text != once.text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < kSettingBytes) return 0;
  set_up_once();
  run_once(data, size, StatementRules::kLines);
  run_once(data, size, StatementRules::kLanguage);
  format_once(data, size);
  return 0;
}
