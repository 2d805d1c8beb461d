// The names and calls of a page's lines: each line alone, or as a part of its statement.
#include "html/line_tokens.h"

#include <algorithm>

#include "platform/text.h"

namespace scrivlox {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view s, std::size_t i) {
  while (i < s.size() && is_blank(s[i])) ++i;
  return i;
}

bool is_word(std::string_view s, std::string_view upper_word) {
  if (s.size() != upper_word.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (to_upper(s[i]) != upper_word[i]) return false;
  return true;
}

}  // namespace

void find_line_roles(SiteFile& f) {
  // Each INCLUDE file is read on its own; its lines come after the statement that includes
  // it is complete, so a statement's lines always stand together on the page.
  struct Block {
    bool open = false;  // a statement goes on in the next line
    bool in_text = false;
    std::string text;
  };
  std::vector<Block> blocks(f.includes.size() + 1);
  StatementReading reading;
  auto finish = [&](Block& b) {
    read_statement(b.text, reading, false);
    b.in_text = reading.command == Command::kText;
    b.open = false;
  };
  f.roles.assign(f.lines.size(), LineRole::kNone);
  for (std::size_t i = 0; i < f.lines.size(); ++i) {
    const SiteLine& l = f.lines[i];
    if (l.block >= blocks.size()) continue;
    Block& b = blocks[l.block];
    std::string_view t = f.line_text(l);
    if (b.in_text && !ends_text_block(t)) continue;
    if (t.empty()) {
      if (b.open) finish(b);
      continue;
    }
    b.in_text = false;
    f.roles[i] = b.open ? LineRole::kContinued : LineRole::kFirst;
    if (!b.open) b.text.clear();
    join_line(b.text, t, !b.open);
    b.open = true;
    if (!continues(t)) finish(b);
  }
}

LineTokens::LineTokens(const SiteFile& file)
    : f_(file), language_(!file.roles.empty() && file.roles.size() == file.lines.size()) {}

bool LineTokens::read(uint32_t line) {
  if (line >= f_.lines.size() || f_.roles[line] == LineRole::kNone) return false;
  if (first_ != kNoLine && line >= first_ && line < end_) return true;
  const uint32_t block = f_.lines[line].block;
  auto continued = [&](uint32_t i) {
    return f_.roles[i] == LineRole::kContinued && f_.lines[i].block == block;
  };
  uint32_t first = line;
  while (first > 0 && continued(first)) --first;
  uint32_t end = line + 1;
  while (end < f_.lines.size() && continued(end)) ++end;
  first_ = first;
  end_ = end;
  starts_.clear();
  if (end - first == 1) {
    text_ = f_.line_text(f_.lines[first]);
    starts_.push_back(0);
  } else {
    joined_.clear();
    for (uint32_t i = first; i < end; ++i) {
      starts_.push_back(uint32_t(joined_.size() + (i > first ? 1 : 0)));
      join_line(joined_, f_.line_text(f_.lines[i]), i == first);
    }
    text_ = joined_;
  }
  read_statement(text_, reading_);
  // Each name under the line that holds it: names never run over the blank between two lines.
  name_from_.assign(1, 0);
  for (uint32_t k = 1, n = 0; k < end - first; ++k) {
    while (n < reading_.names.size() && reading_.names[n].start < starts_[k]) ++n;
    name_from_.push_back(n);
  }
  name_from_.push_back(uint32_t(reading_.names.size()));
  calls_read_ = false;
  return true;
}

void LineTokens::names(uint32_t line, std::vector<TokenSpan>& out) {
  if (!language_) {
    find_names(f_.line_text(f_.lines[line]), out);
    return;
  }
  out.clear();
  if (!read(line)) return;
  const uint32_t k = line - first_;
  for (uint32_t n = name_from_[k]; n < name_from_[k + 1]; ++n) {
    const NameSpan& s = reading_.names[n];
    if (is_ascii_letter(static_cast<unsigned char>(text_[s.start])))
      out.push_back({s.start - starts_[k], s.length});
  }
}

void LineTokens::calls(uint32_t line, std::vector<CallCandidate>& out) {
  if (!language_) {
    find_calls(f_.line_text(f_.lines[line]), out);
    return;
  }
  out.clear();
  if (!read(line)) return;
  if (!calls_read_) read_calls();
  const uint32_t k = line - first_;
  for (uint32_t c = call_from_[k]; c < call_from_[k + 1]; ++c) {
    out.push_back(calls_[c]);
    out.back().span.start -= starts_[k];
  }
}

// The calls of the current statement: "DO name", also behind ON ERROR and the like, where
// the name is one of the statement's names (not in a string or a comment), and "name(" for
// any name but one behind a dot. A PROCEDURE or FUNCTION statement calls nothing.
void LineTokens::read_calls() {
  calls_read_ = true;
  calls_.clear();
  const std::vector<NameSpan>& names = reading_.names;
  const std::string_view t = text_;
  if (reading_.command != Command::kSubroutine && reading_.command != Command::kComment) {
    const std::size_t first = skip_blanks(t, 0);
    std::vector<bool> called(names.size(), false);  // the names that a DO calls
    for (std::size_t i = 0; i < names.size(); ++i) {
      const NameSpan& n = names[i];
      const std::size_t after = n.start + n.length;
      if (!is_word(t.substr(n.start, n.length), "DO") || after >= t.size() || !is_blank(t[after]))
        continue;
      if (n.start > first && !is_blank(t[n.start - 1])) continue;
      const std::size_t start = skip_blanks(t, after);
      std::size_t end = start;
      while (end < t.size() && !is_blank(t[end]) && t[end] != '(' && t[end] != '"' &&
             t[end] != '\'')
        ++end;
      // DO sub\name.prg calls the program "name".
      std::size_t name_start = start;
      for (std::size_t k = start; k < end; ++k)
        if (t[k] == '/' || t[k] == '\\' || t[k] == ':') name_start = k + 1;
      std::size_t name_end = name_start;
      while (name_end < end && t[name_end] != '.') ++name_end;
      for (std::size_t j = i + 1; j < names.size() && names[j].start <= name_start; ++j) {
        const NameSpan& target = names[j];
        if (target.start != name_start || target.start + target.length != name_end) continue;
        std::string_view word = t.substr(target.start, target.length);
        if (is_word(word, "WHILE") || is_word(word, "WHIL") || is_word(word, "CASE")) break;
        called[j] = true;
        calls_.push_back({{target.start, target.length}, upper(word)});
      }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      const NameSpan& n = names[i];
      if (called[i] || (n.start > 0 && t[n.start - 1] == '.')) continue;
      const std::size_t after = skip_blanks(t, n.start + n.length);
      if (after < t.size() && t[after] == '(')
        calls_.push_back({{n.start, n.length}, upper(t.substr(n.start, n.length))});
    }
    std::stable_sort(calls_.begin(), calls_.end(),
                     [](const auto& a, const auto& b) { return a.span.start < b.span.start; });
  }
  call_from_.assign(1, 0);
  for (uint32_t k = 1, c = 0; k < end_ - first_; ++k) {
    while (c < calls_.size() && calls_[c].span.start < starts_[k]) ++c;
    call_from_.push_back(c);
  }
  call_from_.push_back(uint32_t(calls_.size()));
}

}  // namespace scrivlox
