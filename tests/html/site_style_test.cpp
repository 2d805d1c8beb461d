// The style sheet: every text colour of the light and the dark scheme against every background
// it stands on reaches a contrast of at least 4.5:1, as the accessibility guidelines measure it.
#include "html/site_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace scrivlox {
namespace {

// The colour variables of the n-th ":root {" block.
std::map<std::string, std::string> scheme(std::size_t n) {
  std::string css = kSiteStyle;
  std::size_t at = css.find(":root {");
  for (std::size_t k = 0; k < n; ++k) at = css.find(":root {", at + 1);
  std::string block = css.substr(at, css.find('}', at) - at);
  std::map<std::string, std::string> vars;
  for (std::size_t v = block.find("--"); v != std::string::npos; v = block.find("--", v + 2)) {
    std::size_t colon = block.find(':', v);
    vars[block.substr(v + 2, colon - v - 2)] = block.substr(colon + 2, 7);
  }
  return vars;
}

double luminance(const std::string& hex) {
  double sum = 0;
  const double weights[] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; ++i) {
    double c = std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
    c = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    sum += weights[i] * c;
  }
  return sum;
}

double contrast(const std::string& a, const std::string& b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(SiteStyle, EveryTextColourIsReadableOnItsBackgrounds) {
  const char* const texts[] = {"fg",         "muted",  "link", "mark",    "keyword",
                               "comment",    "string", "call", "routine", "macro",
                               "unresolved", "msg",    "note"};
  for (std::size_t n : {0u, 1u}) {
    auto v = scheme(n);
    ASSERT_EQ(v.size(), 19u) << "scheme " << n;
    for (const char* bg : {"bg", "alt", "target"})
      for (const char* fg : texts)
        EXPECT_GE(contrast(v[fg], v[bg]), 4.5) << "scheme " << n << ": " << fg << " on " << bg;
    EXPECT_GE(contrast(v["msg"], v["msg-bg"]), 4.5) << n;
    EXPECT_GE(contrast(v["note"], v["note-bg"]), 4.5) << n;
  }
}

}  // namespace
}  // namespace scrivlox
