// The HTML writer: random sources, split into files and read into their models (INCLUDE files
// too), become a site. Besides the sanitizers it checks that every page is sound (UTF-8
// text, only the writer's own tags, balanced, only its own character references) and that every
// line's code element gives back the line: its bytes exactly in a single-byte code page, its
// decoded text in a multi-byte one. The first byte chooses the tables, the code page and the
// statement rules the lines are read by.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "../html/page_check.h"
#include "analysis/model_reader.h"
#include "fuzz_support.h"
#include "html/site_model.h"
#include "html/site_names.h"
#include "html/site_writer.h"
#include "platform/text.h"

using namespace scrivlox;

namespace {

constexpr char kFileBreak = 0x1C;
const char* const kCodePages[] = {"cp437", "cp1252", "UTF-8", "cp850"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Files split at kFileBreak; "INC" names an INCLUDE file whose text is the file's own.
  ModelSettings ms;
  ms.rules = (flags & 0x40) ? ModelRules::kLanguage : ModelRules::kLines;
  ms.follow_includes = flags & 0x80;
  std::vector<FileModel> models;
  std::vector<std::vector<std::string>> sources;  // every page's lines, as the page shows them
  std::size_t start = 0;
  for (int file = 0; start <= rest.size(); ++file) {
    std::size_t end = rest.find(kFileBreak, start);
    if (end == std::string::npos) end = rest.size();
    const std::string text = rest.substr(start, end - start);
    std::string name = "F" + std::to_string(file) +
                       rest.substr(start, std::min<std::size_t>(end - start, 3)) + ".PRG";
    IncludeLoader loader = [&](const std::string& inc, const std::string&, std::string& found,
                               std::string& bytes) {
      found = inc;
      bytes = text.substr(0, text.size() / 2);
      return upper(inc).rfind("INC", 0) == 0;
    };
    models.push_back(read_file_model(name, text, ms, loader));
    sources.emplace_back();
    start = end + 1;
  }
  Site site = build_site(std::move(models), {});
  for (std::size_t f = 0; f < site.files.size(); ++f)
    for (const SiteLine& l : site.files[f].lines)
      sources[f].emplace_back(site.files[f].line_text(l));
  SiteSettings s;
  s.local_vars = flags & 0x01;
  s.local_keys = flags & 0x02;
  s.global_vars = flags & 0x04;
  s.global_keys = flags & 0x08;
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
