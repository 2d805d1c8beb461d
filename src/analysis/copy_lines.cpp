// The indented copy's line building: reindenting a line and putting TABs back into strings.
#include "analysis/copy_lines.h"

#include <cstring>

namespace scrivlox {

namespace {
constexpr std::size_t kTabStop = 8;
}  // namespace

// The count doubles as the index of the first other byte, and equals line.size() for an empty or
// all-blank line.
std::size_t leading_length(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return i;
}

std::size_t leading_width(std::string_view line) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ') {
      ++width;
    } else if (line[i] == '\t') {
      // A TAB moves on by at least one column: from width 3 it reaches 8, from 8 it reaches 16.
      width = (width / kTabStop + 1) * kTabStop;
    } else {
      break;
    }
  }
  return width;
}

void append_reindented(std::string& out, std::string_view line, std::size_t indent) {
  std::size_t from = leading_length(line);
  if (from == line.size()) return;
  out.append(indent, ' ');
  out.append(line.substr(from));
}

std::size_t continued_indent(std::size_t first_indent, std::string_view first_line,
                             std::string_view line, std::size_t step) {
  std::size_t base = leading_width(first_line), own = leading_width(line);
  // The test keeps the unsigned difference from wrapping. With first_indent 4, base 2 and step 3,
  // an own width of 6 gives 8, and one of 2 gives 7.
  return first_indent + (own > base ? own - base : step);
}

std::string with_string_tabs(std::string_view text, std::string_view source) {
  std::string out;
  with_string_tabs(text, source, out);
  return out;
}

void with_string_tabs(std::string_view text, std::string_view source, std::string& out) {
  out.assign(text);
  if (text.empty() || text[0] == '*') return;
  // The two lengths can differ, as text ends in an appended blank and source may keep trailing
  // ones; only bytes present in both are compared.
  const std::size_t n = text.size() < source.size() ? text.size() : source.size();
  // Most lines hold no TAB at all: nothing to put back.
  if (n == 0 || !std::memchr(source.data(), '\t', n)) return;
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] != '"' && text[i] != '\'') continue;
    std::size_t close = text.find(text[i], i + 1);
    if (close == std::string_view::npos) continue;  // unpaired: the scan goes on behind it
    for (std::size_t k = i + 1; k < close && k < n; ++k)
      if (source[k] == '\t') out[k] = '\t';
    // Resuming behind the closing mark keeps it from opening another string.
    i = close;
  }
}

}  // namespace scrivlox
