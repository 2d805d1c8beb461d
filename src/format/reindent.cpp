// The formatter's plan: the edits each line gets from the model of the source, and the text
// they make, which is then read again and compared with the source before it is given.
#include "format/reindent.h"

#include <algorithm>
#include <cstdint>

#include "analysis/model_reader.h"
#include "format/command_words.h"
#include "format/same_meaning.h"
#include "format/statement_text.h"
#include "platform/text.h"
#include "xref/keywords.h"

namespace scrivlox {

namespace {

constexpr int kDefaultTab = 8;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t leading_bytes(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  return i;
}

bool blank_only(std::string_view line) { return leading_bytes(line) == line.size(); }

// The columns the leading blanks and TABs of a line reach.
int leading_columns(std::string_view line, int tab_size) {
  int width = 0;
  for (char c : line) {
    if (c == ' ') {
      ++width;
    } else if (c == '\t') {
      width = (width / tab_size + 1) * tab_size;
    } else {
      break;
    }
  }
  return width;
}

// A comment line "* scrivlox: off" or "* scrivlox: on" (letter case and blanks aside): 1 for
// off, 2 for on, 0 for anything else.
int format_switch(std::string_view line) {
  std::size_t i = leading_bytes(line);
  if (i >= line.size() || line[i] != '*') return 0;
  auto skip = [&] {
    while (i < line.size() && is_blank(line[i])) ++i;
  };
  ++i;
  skip();
  const std::string_view word = "SCRIVLOX:";
  for (char w : word) {
    if (i >= line.size() || to_upper(line[i]) != w) return 0;
    ++i;
  }
  skip();
  std::string rest;
  while (i < line.size() && !is_blank(line[i])) rest += to_upper(line[i++]);
  skip();
  if (i != line.size()) return 0;
  return rest == "OFF" ? 1 : rest == "ON" ? 2 : 0;
}

std::string cased(std::string_view word, KeywordCase c) {
  std::string out(word);
  for (char& ch : out) {
    if (c == KeywordCase::kUpper) ch = to_upper(ch);
    if (c == KeywordCase::kLower && ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  }
  return out;
}

class Planner {
 public:
  // Sizes out of range count as the nearest sensible ones: a TAB of at least one column, no
  // fewer than no blanks per level.
  Planner(const ModelFile& file, const FileModel& model, const FormatOptions& o)
      : file_(file), model_(model), o_(o) {
    o_.tab_size = o_.tab_size > 0 ? o_.tab_size : kDefaultTab;
    o_.indent_width = std::max(o_.indent_width, 0);
    step_columns_ = o_.indent_tabs ? o_.tab_size : o_.indent_width;
  }

  std::vector<TextEdit> plan() {
    mark_untouched();
    for (const Statement& s : model_.statements) {
      if (s.file != 0 || s.first_line < 1 || s.last_line > int32_t(file_.lines.size())) continue;
      const int level = block_level(s);
      plan_statement(s, level);
    }
    // Lines of no statement: blank lines, and the lines of TEXT blocks.
    if (o_.trim) {
      for (std::size_t i = 0; i < file_.lines.size(); ++i) {
        const ModelLine& l = file_.lines[i];
        if (l.statement < 0 && !untouched_[i] && l.role != LineRole::kText && blank_only(l.text) &&
            may_empty(i))
          edits_.push_back({int32_t(i + 1), 0, int32_t(l.text.size()), ""});
      }
    }
    std::stable_sort(edits_.begin(), edits_.end(), [](const TextEdit& a, const TextEdit& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return std::move(edits_);
  }

 private:
  // The lines no edit may touch: a region between "* scrivlox: off" and "* scrivlox: on"
  // with both comment lines, and every line of a TEXT block or text-merge line.
  void mark_untouched() {
    untouched_.assign(file_.lines.size(), false);
    bool off = false;
    for (std::size_t i = 0; i < file_.lines.size(); ++i) {
      const ModelLine& l = file_.lines[i];
      const int sw = l.role == LineRole::kComment ? format_switch(l.text) : 0;
      if (sw == 1) off = true;
      untouched_[i] = off || sw == 2 || l.role == LineRole::kText;
      if (sw == 2) off = false;
    }
  }

  // Whether a line of blanks may lose them all: not when the line before ends with a lone CR
  // and this one with an LF, which would then read as one CR LF, a line less; nor the last
  // line without a line end, which would be no line at all.
  bool may_empty(std::size_t i) const {
    if (file_.lines[i].text.empty() || file_.lines[i].end == LineEnd::kNone) return false;
    return i == 0 || file_.lines[i - 1].end != LineEnd::kCr || file_.lines[i].end != LineEnd::kLf;
  }

  std::string indent_of(int depth) const {
    if (depth < 0) depth = 0;
    if (o_.indent_tabs) return std::string(std::size_t(depth), '\t');
    return std::string(std::size_t(depth) * std::size_t(o_.indent_width), ' ');
  }

  // The first line's new indentation, and a continued line's offset from it in columns.
  std::string continued_indent(const std::string& first, int offset) const {
    if (!o_.indent_tabs) return first + std::string(std::size_t(offset), ' ');
    return first + std::string(std::size_t(offset / o_.tab_size), '\t') +
           std::string(std::size_t(offset % o_.tab_size), ' ');
  }

  // The blocks that are no structures of the model but indent as one: TRY with its CATCH and
  // FINALLY, WITH, and DEFINE CLASS with the bodies of its methods. The levels they give the
  // statement, as the statements come in order; a routine outside a class starts from none.
  int block_level(const Statement& s) {
    const std::string_view w = s.first_word;
    const int here = int(blocks_.size());
    // Takes off the blocks inside the innermost of the kind; false when none is open.
    auto inside = [&](char kind) {
      const auto it = std::find(blocks_.rbegin(), blocks_.rend(), kind);
      if (it == blocks_.rend()) return false;
      blocks_.erase(it.base(), blocks_.end());
      return true;
    };
    // A closer: the level of its opener, which it takes off.
    auto close = [&](char kind) {
      if (!inside(kind)) return here;
      blocks_.pop_back();
      return int(blocks_.size());
    };
    if (s.kind == StatementKind::kRoutine) {
      if (!inside('K')) {
        blocks_.clear();
        return 0;
      }
      const int method = int(blocks_.size());
      blocks_.push_back('M');
      return method;
    }
    if (s.kind == StatementKind::kAssignment || w.size() < 3) return here;
    if (w == "TRY" || w == "WITH") {
      blocks_.push_back(w == "TRY" ? 'T' : 'W');
      return here;
    }
    if (is_shortening(w, "CATCH") || is_shortening(w, "FINALLY"))
      return !blocks_.empty() && blocks_.back() == 'T' ? here - 1 : here;
    if (w == "ENDTRY") return close('T');
    if (is_shortening(w, "ENDWITH")) return close('W');
    if (w.size() >= 6 && is_shortening(w, "ENDDEFINE")) return close('K');
    if ((w.size() >= 6 && is_shortening(w, "ENDPROC")) ||
        (w.size() >= 5 && is_shortening(w, "ENDFUNC")))
      return close('M');
    if (is_shortening(w, "DEFINE") && next_word_is(s, "CLASS")) {
      blocks_.assign(1, 'K');
      return 0;
    }
    return here;
  }

  // Whether the word after the statement's first, on its first line, is the keyword or a
  // shortening of it.
  bool next_word_is(const Statement& s, std::string_view keyword) const {
    const std::string_view text = file_.lines[std::size_t(s.first_line - 1)].text;
    std::size_t i = std::size_t(s.first_word_span.column - 1 + s.first_word_span.length);
    while (i < text.size() && is_blank(text[i])) ++i;
    std::string word;
    while (i < text.size() && is_ascii_letter(static_cast<unsigned char>(text[i])))
      word += to_upper(text[i++]);
    return is_shortening(word, keyword);
  }

  void plan_statement(const Statement& s, int level) {
    const std::size_t first = std::size_t(s.first_line - 1);
    const ModelLine& head = file_.lines[first];
    first_line_ = s.first_line;
    // A statement of one line is read only for what the options change in it.
    const bool words = o_.keyword_case != KeywordCase::kKeep || o_.expand_keywords;
    if (s.last_line > s.first_line || words || o_.trim) {
      join_statement(file_, s.first_line, s.last_line, joined_);
    } else {
      joined_.starts.assign(1, 0);
      joined_.reading.literals.clear();
    }
    const bool literal = s.kind == StatementKind::kOutput;
    // The first line's new indentation; one that stays keeps its own.
    const std::string head_indent = untouched_[first] || literal
                                        ? std::string(head.text.substr(0, leading_bytes(head.text)))
                                        : indent_of(head.depth + level);
    const int head_columns = leading_columns(head.text, o_.tab_size);
    for (std::size_t k = 0; first + k < std::size_t(s.last_line); ++k) {
      const std::size_t i = first + k;
      const ModelLine& l = file_.lines[i];
      if (untouched_[i] || literal) continue;
      const bool in_string = begins_in_string(joined_, k);
      const std::size_t lead = leading_bytes(l.text);
      if (lead < l.text.size() && !in_string) {
        std::string indent;
        if (k == 0) {
          indent = head_indent;
        } else {
          const int own = leading_columns(l.text, o_.tab_size) - head_columns;
          indent = continued_indent(head_indent, own > 0 ? own : step_columns_);
        }
        if (l.text.compare(0, lead, indent) != 0)
          edits_.push_back({int32_t(i + 1), 0, int32_t(lead), indent});
      }
      if (o_.trim && !in_string) trim_line(i, k);
    }
    if (words) plan_words();
  }

  // Trailing blanks go, but never from inside a string that runs to the statement's end.
  void trim_line(std::size_t i, std::size_t k) {
    const std::string_view text = file_.lines[i].text;
    std::size_t end = text.size();
    while (end > 0 && is_blank(text[end - 1])) --end;
    if (end == text.size()) return;
    const bool last = k + 1 == joined_.starts.size();
    if (last && joined_.reading.unpaired) return;
    if (end == 0 && !may_empty(i)) return;
    edits_.push_back({int32_t(i + 1), int32_t(end), int32_t(text.size() - end), ""});
  }

  void word_edit(const NameSpan& n, const std::string& replacement) {
    const std::size_t k = line_holding(joined_, n.start);
    const std::size_t line = std::size_t(first_line_) - 1 + k;
    if (untouched_[line]) return;
    const std::string_view was = std::string_view(joined_.text).substr(n.start, n.length);
    if (was == replacement) return;
    edits_.push_back(
        {int32_t(line + 1), int32_t(n.start - joined_.starts[k]), int32_t(n.length), replacement});
  }

  // The keywords of the statement, where they are keywords: its first word when it is a
  // command, the WHILE or CASE of DO WHILE and DO CASE, and the dialect's functions where they
  // are called, written whole (Calc( may call the program's routine beside CALCULATE, which
  // the file alone cannot tell). Never a word of a DECLARE statement (a DLL's function names
  // keep their case), nor the name and parameters of a PROCEDURE or FUNCTION, nor a word
  // after "&", ".", ":" or "->".
  void plan_words() {
    const StatementReading& r = joined_.reading;
    if (r.command == Command::kComment || r.command == Command::kOutput || is_declare(joined_))
      return;
    const std::string& text = joined_.text;
    const KeywordCase kc = o_.keyword_case;
    for (std::size_t w = 0; w < r.names.size(); ++w) {
      const NameSpan& n = r.names[w];
      const std::string_view word = std::string_view(text).substr(n.start, n.length);
      const std::size_t after = n.start + n.length;
      if (w == 0 && n.start == r.start) {
        if (r.command == Command::kAssignment) continue;
        // A first word followed by "." or "(" is an object or a call, not the command.
        if (!is_closer(r.command) && after < text.size() && !is_blank(text[after])) continue;
        const std::string_view whole = whole_command(upper(word));
        if (whole.empty()) continue;
        // A word written whole goes on in the letter case of its last letter: Repl, Replace.
        std::string target(word);
        if (o_.expand_keywords && whole.size() > word.size()) {
          const bool lower = word.back() >= 'a' && word.back() <= 'z';
          target +=
              cased(whole.substr(word.size()), lower ? KeywordCase::kLower : KeywordCase::kUpper);
        }
        word_edit(n, kc == KeywordCase::kKeep ? target : cased(target, kc));
        continue;
      }
      if (kc == KeywordCase::kKeep || r.command == Command::kSubroutine) break;
      if (w == 1 && (r.command == Command::kDoWhile || r.command == Command::kDoCase)) {
        word_edit(n, cased(word, kc));
        continue;
      }
      if (!o_.keywords || n.start == 0) continue;
      const char before = text[n.start - 1];
      if (before == '&' || before == '.' || before == ':' ||
          (before == '>' && n.start >= 2 && text[n.start - 2] == '-'))
        continue;
      std::size_t next = after;
      while (next < text.size() && is_blank(text[next])) ++next;
      if (next >= text.size() || text[next] != '(') continue;
      if (find_keyword_exact(*o_.keywords, word) == 0) continue;
      word_edit(n, cased(word, kc));
    }
  }

  const ModelFile& file_;
  const FileModel& model_;
  FormatOptions o_;
  int step_columns_ = 3;
  std::vector<bool> untouched_;
  std::vector<TextEdit> edits_;
  JoinedStatement joined_;
  int32_t first_line_ = 1;
  std::string blocks_;  // the blocks open: T TRY, W WITH, K DEFINE CLASS, M a method of it
};

// The text of the file with the edits made (in the order of their lines and columns).
std::string apply_edits(const ModelFile& file, const std::vector<TextEdit>& edits) {
  static constexpr std::string_view kEnds[] = {"", "\n", "\r\n", "\r"};
  std::string out;
  std::size_t e = 0;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const std::string_view text = file.lines[i].text;
    std::size_t at = 0;
    for (; e < edits.size() && edits[e].line == int32_t(i + 1); ++e) {
      out.append(text, at, std::size_t(edits[e].column) - at);
      out += edits[e].text;
      at = std::size_t(edits[e].column + edits[e].length);
    }
    out.append(text, at, std::string::npos);
    out += kEnds[std::size_t(file.lines[i].end)];
  }
  out += file.after_ctrl_z;
  return out;
}

ModelSettings reading_settings() {
  ModelSettings s;
  s.rules = ModelRules::kLanguage;
  // The model's names would need no keyword flags: the formatter finds its keywords itself.
  s.keywords = nullptr;
  s.follow_includes = false;
  s.binary_by_content = true;
  // Its names and calls neither: the plan and the comparison read each statement's words
  // themselves.
  s.names = false;
  return s;
}

FormatResult refuse(std::string_view source, int32_t line, std::string reason) {
  FormatResult r;
  r.refused = true;
  r.line = line;
  r.reason = std::move(reason);
  r.text.assign(source);
  return r;
}

FormatResult format(const std::string& path, std::string_view source, const FormatOptions& o,
                    int32_t first_line, int32_t last_line) {
  const ModelSettings settings = reading_settings();
  const FileModel before = read_file_model(path, source, settings);
  if (before.binary || before.files.empty()) {
    FormatResult r = refuse(source, 0, "it is not a text file");
    r.binary = true;
    return r;
  }
  const ModelFile& file = before.files[0];
  // The reading must give the file back byte for byte, or nothing it gives can be trusted.
  if (apply_edits(file, {}) != source)
    return refuse(source, 0, "its lines as read do not make the file again");
  std::vector<TextEdit> edits = Planner(file, before, o).plan();
  std::erase_if(edits,
                [&](const TextEdit& e) { return e.line < first_line || e.line > last_line; });
  FormatResult r;
  r.text = apply_edits(file, edits);
  if (o.planted_fault) o.planted_fault(r.text);
  // A text that is the source's own bytes reads as the source does.
  if (r.text != source) {
    const FileModel after = read_file_model(path, r.text, settings);
    // Fewer blanks make control bytes a larger share of the text: a source the program would
    // take for a binary file afterwards is left as it is.
    if (after.binary && !before.binary) {
      FormatResult b = refuse(source, 0, "formatted, it would be judged a binary file");
      b.binary = true;
      return b;
    }
    const Difference d = compare_readings(before, after, o);
    if (d.line != 0 || !d.what.empty())
      return refuse(source, d.line, "the formatted text would read differently: " + d.what);
  }
  r.changed = r.text != source;
  r.edits = std::move(edits);
  return r;
}

}  // namespace

FormatResult format_text(const std::string& path, std::string_view source,
                         const FormatOptions& options) {
  return format(path, source, options, 1, INT32_MAX);
}

FormatResult format_lines(const std::string& path, std::string_view source,
                          const FormatOptions& options, int32_t first_line, int32_t last_line) {
  return format(path, source, options, first_line, last_line);
}

}  // namespace scrivlox
