// Test support for the HTML pages: a site written from a model into a scratch directory, and
// the few looks into its pages that the tests need.
#pragma once

#include <string>

#include "../support/run_program.h"
#include "html/site_model.h"
#include "html/site_writer.h"
#include "platform/code_page.h"

namespace scrivlox::testing {

struct WrittenSite {
  TempDir dir;
  std::string error;
  bool ok = false;

  std::string page(const std::string& name) const { return read_file(dir.path / name); }
};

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
