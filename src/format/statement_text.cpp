/*
 * Joins a statement's physical lines into one text and reads that text once; the queries then map
 * its bytes and literals back to lines through the recorded starts, so join_statement must have
 * filled the JoinedStatement first.
 */
#include "format/statement_text.h"

namespace scrivlox {

void join_statement(const ModelFile& file, int32_t first_line, int32_t last_line,
                    JoinedStatement& out) {
  out.text.clear();
  out.starts.clear();
  for (int32_t n = first_line; n <= last_line; ++n) {
    const bool first = n == first_line;
    // A later line starts after the joining blank: with 10 bytes joined so far, byte 10 is the
    // blank and the line starts at 11.
    out.starts.push_back(uint32_t(out.text.size() + (first ? 0 : 1)));
    join_line(out.text, file.lines[std::size_t(n - 1)].text, first);
  }
  out.reading.literals_wanted = true;
  read_statement(out.text, out.reading);
}

std::size_t line_holding(const JoinedStatement& s, uint32_t p) {
  std::size_t k = 0;
  while (k + 1 < s.starts.size() && s.starts[k + 1] <= p) ++k;
  return k;
}

bool begins_in_string(const JoinedStatement& s, std::size_t k) {
  if (k == 0 || k >= s.starts.size()) return false;
  // The blank the join puts in front of the line.
  const uint32_t joint = s.starts[k] - 1;
  for (const LiteralSpan& l : s.reading.literals)
    if (!l.comment && l.start < joint && l.start + l.length > joint) return true;
  return false;
}

bool is_declare(const JoinedStatement& s) { return is_shortening(s.reading.first_word, "DECLARE"); }

}  // namespace scrivlox
