#include "format/same_meaning.h"

#include <vector>

#include "format/command_words.h"
#include "format/statement_text.h"
#include "platform/text.h"

namespace scrivlox {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool blank_only(std::string_view s) {
  for (char c : s)
    if (!is_blank(c)) return false;
  return true;
}

// Runs of blanks and TABs as one blank, none at either end: what layout leaves of a text.
std::string without_layout(std::string_view s) {
  std::string out;
  bool gap = false;
  for (char c : s) {
    if (is_blank(c)) {
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

std::string_view after_blanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  return s.substr(i);
}

bool same_letters_aside_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (to_upper(a[i]) != to_upper(b[i])) return false;
  return true;
}

// The statements that hold more than blanks, each from its first line to its last line that
// is not blank: an emptied blank line may end a statement one line earlier without changing it.
struct Extent {
  int32_t first, last;
  StatementKind kind;
};
std::vector<Extent> statements_of(const FileModel& m) {
  std::vector<Extent> out;
  const ModelFile& f = m.files[0];
  for (const Statement& s : m.statements) {
    if (s.file != 0 || s.first_line < 1 || s.last_line > int32_t(f.lines.size())) continue;
    int32_t last = s.last_line;
    while (last >= s.first_line && blank_only(f.lines[std::size_t(last - 1)].text)) --last;
    if (last < s.first_line) continue;
    out.push_back({s.first_line, last, s.kind});
  }
  return out;
}

// The pieces of a joined statement in order: the bytes between names and literals (as layout
// leaves them), the names, the strings and the comments.
struct Piece {
  enum Kind : uint8_t { kCode, kName, kString, kComment } kind;
  std::string text;
};
// A comment as layout leaves it: the blanks in front of each of its continued lines go, and
// with trim its trailing blanks.
std::string comment_text(const JoinedStatement& s, const LiteralSpan& l, bool trim) {
  std::string out;
  std::size_t k = line_holding(s, l.start) + 1;
  const std::size_t end = l.start + l.length;
  for (std::size_t p = l.start; p < end; ++p) {
    // At a line's start its blanks go, and with them those of any line after it that holds
    // nothing but blanks (a continued line of a ";" alone joins as nothing).
    while (k < s.starts.size() && p >= s.starts[k]) {
      if (p == s.starts[k])
        while (p < end && is_blank(s.text[p])) ++p;
      ++k;
    }
    if (p == end) break;
    out += s.text[p];
  }
  if (trim)
    while (!out.empty() && is_blank(out.back())) out.pop_back();
  return out;
}

std::vector<Piece> pieces_of(const JoinedStatement& s, bool trim) {
  std::vector<Piece> out;
  const std::string_view text = s.text;
  std::size_t at = 0, n = 0, l = 0;
  const auto& names = s.reading.names;
  const auto& literals = s.reading.literals;
  auto code_to = [&](std::size_t to) {
    std::string code = without_layout(text.substr(at, to - at));
    if (!code.empty()) out.push_back({Piece::kCode, code});
  };
  while (n < names.size() || l < literals.size()) {
    const bool name =
        l >= literals.size() || (n < names.size() && names[n].start < literals[l].start);
    const uint32_t start = name ? names[n].start : literals[l].start;
    const uint32_t length = name ? names[n].length : literals[l].length;
    if (start < at) {  // overlapping spans cannot come from the reader; keep the order safe
      name ? ++n : ++l;
      continue;
    }
    code_to(start);
    std::string_view piece = text.substr(start, length);
    if (name) {
      out.push_back({Piece::kName, std::string(piece)});
      ++n;
    } else {
      const bool comment = literals[l].comment;
      out.push_back({comment ? Piece::kComment : Piece::kString,
                     comment ? comment_text(s, literals[l], trim) : std::string(piece)});
      ++l;
    }
    at = start + length;
  }
  code_to(text.size());
  return out;
}

const char* piece_label(Piece::Kind k) {
  switch (k) {
    case Piece::kCode:
      return "the code";
    case Piece::kName:
      return "a word";
    case Piece::kString:
      return "a string";
    case Piece::kComment:
      return "a comment";
  }
  return "";
}

}  // namespace

Difference compare_readings(const FileModel& before, const FileModel& after,
                            const FormatOptions& o) {
  if (after.binary || after.files.empty()) return {1, "it is no longer read as text"};
  const ModelFile& a = before.files[0];
  const ModelFile& b = after.files[0];
  if (a.lines.size() != b.lines.size()) {
    std::size_t i = 0;
    while (i < a.lines.size() && i < b.lines.size() && a.lines[i].end == b.lines[i].end &&
           without_layout(a.lines[i].text) == without_layout(b.lines[i].text))
      ++i;
    return {int32_t(i + 1), "the number of lines"};
  }
  for (std::size_t i = 0; i < a.lines.size(); ++i) {
    const ModelLine& x = a.lines[i];
    const ModelLine& y = b.lines[i];
    const int32_t line = int32_t(i + 1);
    if (x.end != y.end) return {line, "a line end"};
    if (x.role == LineRole::kText || y.role == LineRole::kText) {
      if (x.role != y.role || x.text != y.text)
        return {line, "the text of a TEXT block or output line"};
      continue;
    }
    const bool blank = blank_only(x.text);
    if (blank != blank_only(y.text)) return {line, "a blank line"};
    if (blank) {
      if (x.text != y.text && !(o.trim && y.text.empty())) return {line, "a blank line"};
      continue;
    }
    if (x.role != y.role) return {line, "what the line is"};
  }
  if (a.after_ctrl_z != b.after_ctrl_z) return {int32_t(a.lines.size()), "the bytes after Ctrl-Z"};

  const std::vector<Extent> xs = statements_of(before), ys = statements_of(after);
  JoinedStatement js, ks;
  for (std::size_t k = 0; k < xs.size() || k < ys.size(); ++k) {
    if (k >= xs.size() || k >= ys.size()) {
      return {k < xs.size() ? xs[k].first : ys[k].first, "the number of statements"};
    }
    const Extent& x = xs[k];
    const Extent& y = ys[k];
    if (x.first != y.first || x.last != y.last) return {x.first, "the lines of a statement"};
    if (x.kind != y.kind) return {x.first, "the kind of statement"};
    // A statement of one line whose bytes after the leading blanks are the same reads the same.
    if (x.first == x.last && after_blanks(a.lines[std::size_t(x.first - 1)].text) ==
                                 after_blanks(b.lines[std::size_t(y.first - 1)].text))
      continue;
    join_statement(a, x.first, x.last, js);
    join_statement(b, y.first, y.last, ks);
    const StatementReading& r = js.reading;
    const StatementReading& q = ks.reading;
    if (r.command != q.command) return {x.first, "the command"};
    if (r.unpaired != q.unpaired) return {x.first, "an unpaired quotation mark"};
    const std::vector<Piece> ps = pieces_of(js, o.trim), qs = pieces_of(ks, o.trim);
    if (ps.size() != qs.size()) return {x.first, "the words, strings and comments"};
    const bool case_blind = o.keyword_case != KeywordCase::kKeep && !is_declare(js);
    bool first_name = true;
    for (std::size_t i = 0; i < ps.size(); ++i) {
      const Piece& p = ps[i];
      const Piece& q2 = qs[i];
      if (p.kind != q2.kind) return {x.first, "the words, strings and comments"};
      bool same = p.text == q2.text;
      if (!same && p.kind == Piece::kName) {
        const std::string was = upper(p.text), now = upper(q2.text);
        same = case_blind && was == now;
        // A first word written whole: the old one shortens it, the new one is the whole
        // command, and the rules read both as the same command (compared above).
        if (!same && first_name && i == 0 && o.expand_keywords && now.size() > was.size() &&
            whole_command(now) == now && whole_command(was) == now) {
          const std::string_view typed = std::string_view(q2.text).substr(0, p.text.size());
          same = case_blind ? same_letters_aside_case(typed, p.text) : typed == p.text;
        }
      }
      if (p.kind == Piece::kName) first_name = false;
      if (!same) return {x.first, piece_label(p.kind)};
    }
  }
  return {};
}

}  // namespace scrivlox
