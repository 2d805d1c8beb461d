// The HTML writer: random sources, split into files, lines, INCLUDE blocks, routines and
// messages, become a site. Besides the sanitizers it checks that every page is sound (UTF-8
// text, only the writer's own tags, balanced, only its own character references) and that every
// line's code element gives back the line: its bytes exactly in a single-byte code page, its
// decoded text in a multi-byte one. The first byte chooses the tables, the code page and the
// statement rules the lines are read by.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "../html/page_check.h"
#include "fuzz_support.h"
#include "html/site_model.h"
#include "html/site_names.h"
#include "html/site_writer.h"
#include "html/source_tokens.h"
#include "platform/text.h"

using namespace scrivlox;

namespace {

constexpr char kFileBreak = 0x1C;
constexpr char kIncludeStart = 0x1D;
constexpr char kIncludeEnd = 0x1E;
const char* const kCodePages[] = {"cp437", "cp1252", "UTF-8", "cp850"};

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    line += c;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The routine a line opens, or "".
std::string routine_of(const std::string& line) {
  std::string t = trim(line);
  std::size_t end = t.find(' ');
  if (end == std::string::npos || !is_routine_word(upper(t.substr(0, end)))) return "";
  return trim(t.substr(end + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  SiteBuilder b;
  std::vector<std::vector<std::string>> sources;  // every page's lines, as the page shows them
  std::size_t start = 0;
  for (int file = 0; start <= rest.size(); ++file) {
    std::size_t end = rest.find(kFileBreak, start);
    if (end == std::string::npos) end = rest.size();
    std::string name = "F" + std::to_string(file) +
                       rest.substr(start, std::min<std::size_t>(end - start, 3)) + ".PRG";
    b.begin_file(name, "F" + std::to_string(file));
    sources.emplace_back();
    int32_t number = 0;
    for (const std::string& line : split_lines(rest.substr(start, end - start))) {
      if (line.size() == 1 && line[0] == kIncludeStart) {
        b.begin_include("INC" + line);
        continue;
      }
      if (line.size() == 1 && line[0] == kIncludeEnd) {
        b.end_include();
        continue;
      }
      std::string routine = routine_of(line);
      if (!routine.empty()) b.routine(routine);
      b.line(++number, line.substr(0, line.size() % 7), line);
      if (!line.empty() && line[0] == '!') b.message(name, number, line);
      sources.back().push_back(line);
    }
    start = end + 1;
  }
  Site& site = b.finish((flags & 0x40) ? StatementRules::kLanguage : StatementRules::kLines);
  SiteSettings s;
  s.local_vars = flags & 0x01;
  s.local_keys = flags & 0x02;
  s.global_vars = flags & 0x04;
  s.global_keys = flags & 0x08;
  s.is_keyword = [](std::string_view w) { return w.size() > 1 && w[0] >= 'A' && w[0] <= 'Z'; };
  s.dot_program = "";
  s.directory = fuzz::scratch_dir() + "site";
  s.title = rest.substr(0, 8);
  const int flags_code_page = (flags >> 4) % 4;
  CodePage cp;
  if (!cp.open(kCodePages[flags_code_page])) std::abort();
  std::string error;
  std::filesystem::remove_all(s.directory);
  if (!write_site(site, cp, s, error)) std::abort();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(s.directory)) {
    if (entry.path().extension() != ".html") continue;
    std::string page;
    if (!read_whole_file(entry.path().string(), page)) std::abort();
    if (!testing::page_fault(page).empty()) {
      std::fprintf(stderr, "%s: %s\n", entry.path().c_str(), testing::page_fault(page).c_str());
      std::abort();
    }
  }
  std::vector<std::string> paths;
  for (const SiteFile& f : site.files) paths.push_back(f.name);
  const std::vector<std::string> pages = page_names(paths);
  for (std::size_t f = 0; f < site.files.size(); ++f) {
    std::string page;
    if (!read_whole_file(s.directory + "/" + pages[f], page)) std::abort();
    auto codes = testing::line_codes(page);
    if (codes.size() != sources[f].size()) std::abort();
    for (std::size_t i = 0; i < codes.size(); ++i) {
      // The decoded text exactly; in code page 437, where every byte has a glyph of its own,
      // the bytes as well.
      std::string text, bytes;
      cp.decode(sources[f][i], text);
      if (text != codes[i].second) std::abort();
      if (flags_code_page == 0 &&
          (!testing::encode_back(cp, codes[i].second, bytes) || bytes != sources[f][i]))
        std::abort();
    }
  }
  return 0;
}
