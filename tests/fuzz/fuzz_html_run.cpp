// A whole batch run with --html over one source (or a source that is its own MAK list): the
// line loop (of either statement rules) hands every line, INCLUDE file and subroutine to the
// HTML writer beside the text listing, and the site is written at the end. The first four bytes
// choose the settings, the statement rules and the code page. Besides the sanitizers it checks that
// no work file is left, that every page is sound and, for a single file in code page 437, that each
// line's code element gives back the line's bytes as the run read them.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "../html/page_check.h"
#include "fuzz_support.h"
#include "html/site_names.h"
#include "html/site_writer.h"
#include "platform/text.h"
#include "shell/processing.h"

using namespace scrivlox;

namespace {

constexpr std::size_t kSettingBytes = 4;
const char* const kCodePages[] = {"cp437", "UTF-8"};

const char* const kIncluded =
    "DO CASE\r\nCASE x\r\n\tIF y\r\nENDDO\r\nPROCEDURE Inner\r\nx = Calc(1)\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < kSettingBytes) return 0;
  static fuzz::QuietContext q;
  static fuzz::MemoryFile listing;
  static bool set_up = false;
  const std::string& dir = fuzz::scratch_dir();
  if (!set_up) {
    fuzz::write_file(dir + "inc.prg", kIncluded);
    set_up = true;
  }
  q.reset();
  Options& o = q.ctx.opt;
  const uint8_t flags = data[0];
  fuzz::set_reports(o, flags);
  o.process_includes = (flags & 0x10) ? kOn : kOff;
  o.doc_output = (flags & 0x20) ? kOn : kOff;  // a text listing beside the pages, or none
  const int code_page = (flags >> 6) & 1;
  o.statements = (flags & 0x80) ? StatementRules::kLanguage : StatementRules::kLines;
  o.mak_list = (data[1] & 0x80) ? kOn : kOff;
  o.indent_width = int16_t((data[1] & 0x7f) % 12 - 4);
  o.line_length = int16_t(int8_t(data[2]));
  o.page_length = int16_t(int8_t(data[3]) % 70);
  o.input_name = dir + "in.prg";
  o.output_name = listing.name();
  const uint8_t* source = data + kSettingBytes;
  const std::size_t source_size = size - kSettingBytes;
  // A file that includes itself is read over and over, as designed: one INCLUDE at most here.
  std::string text(reinterpret_cast<const char*>(source), source_size);
  if (o.process_includes && upper(text).find("INCLUDE") != upper(text).rfind("INCLUDE"))
    o.process_includes = kOff;
  fuzz::write_file(o.input_name, source, source_size);
  const std::string site = dir + "site";
  std::filesystem::remove_all(site);
  q.ctx.html_dir = site;
  q.ctx.html_encoding = kCodePages[code_page];
  listing.clear();
  run_processing(q.ctx, RunMode::kBatch);
  q.ctx.html_dir.clear();

  if (access("tavrel.var", F_OK) == 0) std::abort();
  if (!std::filesystem::exists(site + "/index.html")) return 0;  // the run stopped early
  for (const auto& entry : std::filesystem::recursive_directory_iterator(site)) {
    if (entry.path().extension() != ".html") continue;
    std::string page;
    if (!read_whole_file(entry.path().string(), page)) std::abort();
    if (!testing::page_fault(page).empty()) std::abort();
  }
  if (o.mak_list || code_page != 0) return 0;
  std::string page;
  if (!read_whole_file(site + "/" + page_names({o.input_name})[0], page)) return 0;
  CodePage cp;
  if (!cp.open("cp437")) std::abort();
  InputFile in;
  if (!in.open(o.input_name)) std::abort();
  // The lines as the run reads them: the binary-file test takes two bytes first and, under the
  // lines' rules, gives back only those that are no control characters (TAB and the line ends
  // excepted); the language's rules give both back.
  const bool keep_all = o.statements == StatementRules::kLanguage;
  unsigned char probe[2];
  std::size_t probed = in.read_raw(probe, 2);
  std::string back;
  for (std::size_t i = 0; i < probed; ++i)
    if (keep_all || probe[i] == '\t' || probe[i] >= 32 || probe[i] == '\r' || probe[i] == '\n')
      back += char(probe[i]);
  in.unget(back);
  std::vector<std::string> lines;
  for (std::string line; in.read_line(line);) lines.push_back(line);
  std::size_t own = 0;
  for (const auto& [id, code] : testing::line_codes(page)) {
    if (id[0] != 'L') continue;  // an included line
    std::string bytes;
    if (!testing::encode_back(cp, code, bytes)) std::abort();
    if (own >= lines.size() || bytes != lines[own]) std::abort();
    ++own;
  }
  if (own != lines.size()) std::abort();
  return 0;
}
