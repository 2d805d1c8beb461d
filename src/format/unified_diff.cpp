#include "format/unified_diff.h"

#include <vector>

namespace scrivlox {

namespace {

constexpr std::size_t kContext = 3;

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t lf = text.find('\n', at);
    std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    out.push_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

// A hunk's range as diff writes it: "start,count", the count left out when it is 1.
std::string range(std::size_t first, std::size_t count) {
  std::string s = std::to_string(count == 0 ? first : first + 1);
  if (count != 1) s += "," + std::to_string(count);
  return s;
}

void add_line(std::string& out, char mark, std::string_view line) {
  out += mark;
  out.append(line);
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

}  // namespace

std::string unified_diff(std::string_view before, std::string_view after, const std::string& path) {
  if (before == after) return "";
  const std::vector<std::string_view> a = lines_of(before), b = lines_of(after);
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  std::string out = "--- a/" + path + "\n+++ b/" + path + "\n";
  std::size_t i = 0;
  while (i < n) {
    if (a[i] == b[i]) {
      ++i;
      continue;
    }
    // A hunk from kContext lines before the first change to kContext lines after the last
    // change that lies within 2 * kContext unchanged lines of the one before.
    const std::size_t from = i > kContext ? i - kContext : 0;
    std::size_t last = i;
    for (std::size_t k = i + 1; k < n && k <= last + 2 * kContext; ++k)
      if (a[k] != b[k]) last = k;
    const std::size_t to = last + kContext + 1 < n ? last + kContext + 1 : n;
    out += "@@ -" + range(from, to - from) + " +" + range(from, to - from) + " @@\n";
    for (std::size_t k = from; k < to; ++k) {
      if (a[k] == b[k]) {
        add_line(out, ' ', a[k]);
      } else {
        add_line(out, '-', a[k]);
      }
      // The new lines of a run of changes follow its old ones.
      if (a[k] != b[k] && (k + 1 == to || a[k + 1] == b[k + 1])) {
        std::size_t start = k;
        while (start > from && a[start - 1] != b[start - 1]) --start;
        for (std::size_t m = start; m <= k; ++m) add_line(out, '+', b[m]);
      }
    }
    i = to;
  }
  return out;
}

}  // namespace scrivlox
