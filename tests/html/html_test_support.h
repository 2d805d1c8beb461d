// Test support for the HTML pages: a site written from a model into a scratch directory, and
// the few looks into its pages that the tests need.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../support/run_program.h"
#include "analysis/model_reader.h"
#include "html/site_model.h"
#include "html/site_writer.h"
#include "platform/code_page.h"
#include "xref/keywords.h"

namespace scrivlox::testing {

struct WrittenSite {
  TempDir dir;
  std::string error;
  bool ok = false;

  std::string page(const std::string& name) const { return read_file(dir.path / name); }
};

// The site of these files (name, text), read by these rules; `included` holds the texts of
// INCLUDE files by the name the code gives them, `keywords` the words of the keyword list.
inline Site site_of(const std::vector<std::pair<std::string, std::string>>& files,
                    ModelRules rules = ModelRules::kLines, std::vector<std::string> keywords = {},
                    const std::map<std::string, std::string>& included = {}) {
  std::sort(keywords.begin(), keywords.end());
  KeywordTable table{keywords};
  ModelSettings s;
  s.rules = rules;
  s.keywords = keywords.empty() ? nullptr : &table;
  s.follow_includes = !included.empty();
  s.literals = true;
  IncludeLoader loader = [&](const std::string& name, const std::string&, std::string& found,
                             std::string& bytes) {
    auto it = included.find(name);
    if (it == included.end()) return false;
    found = name;
    bytes = it->second;
    return true;
  };
  std::vector<FileModel> models;
  for (const auto& [name, text] : files) models.push_back(read_file_model(name, text, s, loader));
  return build_site(std::move(models), {});
}

inline void write_test_site(const Site& site, const std::string& code_page, SiteSettings settings,
                            WrittenSite& out) {
  CodePage cp;
  if (!cp.open(code_page)) {
    out.error = cp.error();
    return;
  }
  settings.directory = (out.dir.path / "site").string();
  if (settings.title.empty()) settings.title = "test";
  out.ok = write_site(site, cp, settings, out.error);
}

// The text between the first occurrence of open and the following close, or "".
inline std::string between(const std::string& text, const std::string& open,
                           const std::string& close) {
  std::size_t a = text.find(open);
  if (a == std::string::npos) return "";
  a += open.size();
  std::size_t b = text.find(close, a);
  return b == std::string::npos ? "" : text.substr(a, b - a);
}

}  // namespace scrivlox::testing
