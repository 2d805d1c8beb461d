#include "analysis/language_loop.h"

#include <cstring>

#include "analysis/copy_lines.h"
#include "analysis/includes.h"
#include "analysis/listing.h"
#include "analysis/statement_rules.h"
#include "analysis/structure_tracker.h"
#include "analysis/subroutines.h"
#include "platform/text.h"
#include "run/report_pages.h"
#include "xref/xref_store.h"

namespace scrivlox {

namespace {

class LanguageLoop final : public StatementWriter {
 public:
  LanguageLoop(AnalysisContext& ctx, InputFile& in, int level)
      : ctx_(ctx),
        r_(ctx.run),
        in_(in),
        level_(level),
        copying_(ctx.opt.make_indented && level == 1 && ctx.run.indent_out.is_open()),
        step_(ctx.run.indent_width > 0 ? std::size_t(ctx.run.indent_width) : 0) {}

  void run() {
    RunObserver& observer = ctx_.observer();
    // The line as a view into the read buffer; the general path copies it out first, as the
    // reference the view is checked against.
    std::string copied;
    std::string_view line;
    // Only a line that holds an "&" may go on before a "&&" comment: the read tells.
    bool ampersand = true;
    auto next = [&] {
      if (!ctx_.general_paths) return in_.next_line(line, ampersand);
      if (!in_.read_line(copied)) return false;
      line = copied;
      return true;
    };
    const bool follows_lines = observer.follows_lines();
    while (!r_.stopping && next()) {
      if (follows_lines) observer.line_reached(r_.source_line);
      ++r_.include_line[level_ - 1];
      if (ctx_.opt.doc_output && ctx_.doc.wants_source_lines())
        ctx_.doc.source_line(
            SourceLine{r_.include_name[level_ - 1], r_.include_line[level_ - 1], level_, line});
      if (in_text_ && !ends_text_block(line)) {
        literal_line(line);
      } else if (line.empty()) {
        if (count_ > 0) finish_statement();
        // An empty line is never listed, but it counts, and the copy keeps it.
        copy_as_is({});
        ++r_.listing_line;
        ++r_.source_line;
      } else {
        in_text_ = false;
        // Only a line that goes on is kept past the next read; the last line of a statement is
        // read where it lies.
        if (continues(line, ampersand)) {
          keep_line(line);
        } else {
          last_line(line);
          finish_statement();
        }
      }
      if (r_.doc_out.failed() || r_.indent_out.failed() || (ctx_.store && ctx_.store->failed()))
        r_.stopping = true;
    }
    if (r_.stopping) return;
    if (count_ > 0) finish_statement();
    if (copying_) r_.indent_out.write(in_.rest_after_ctrl_z());
  }

  // The statement's lines as the tracker has set the marks: each listed under its own number
  // and wrapped on its own, and copied with the new indentation.
  void write_statement() override {
    if (ctx_.opt.doc_output) {
      for (std::size_t k = 0; k < count_; ++k) {
        if (k > 0 && r_.page_line > r_.page_length) new_page(ctx_);
        // A statement of one line has counted the blanks in front of it already.
        list_line(line_at(k), first_physical_ + int32_t(k), r_.listing_line + int32_t(k),
                  count_ == 1 ? reading_.start : kUncounted);
      }
    }
    if (!copying_) return;
    const std::size_t indent = std::size_t(r_.structures.depth) * step_;
    if (ctx_.general_paths) {
      copy_.clear();
      for (std::size_t k = 0; k < count_; ++k) {
        append_reindented(
            copy_, line_at(k),
            k == 0 ? indent : continued_indent(indent, line_at(0), line_at(k), step_));
        copy_ += ends_[k];
      }
      r_.indent_out.write(copy_);
      return;
    }
    for (std::size_t k = 0; k < count_; ++k) {
      const std::string_view line = line_at(k);
      // A statement of one line has counted the blanks in front of it already.
      copy_line(line, count_ == 1 ? reading_.start : leading_length(line),
                k == 0 ? indent : continued_indent(indent, line_at(0), line, step_), ends_[k]);
    }
  }

 private:
  // A line of the statement that goes on in the next: copied, as the next read moves the
  // buffer under its view.
  void keep_line(std::string_view line) {
    if (count_ == 0) first_physical_ = r_.include_line[level_ - 1];
    if (count_ == lines_.size()) {
      lines_.emplace_back();
      ends_.emplace_back();
    }
    lines_[count_].assign(line);
    ends_[count_] = in_.line_end();
    ++count_;
  }

  // The statement's last line: kept as the view, for the statement ends before the next read.
  void last_line(std::string_view line) {
    if (count_ == 0) first_physical_ = r_.include_line[level_ - 1];
    if (count_ == ends_.size()) ends_.emplace_back();
    last_ = line;
    // The general path reads the line's own bytes only, as the reference for the blocks that
    // run past its end in the read buffer.
    last_readable_ = line.size() + (ctx_.general_paths ? 0 : InputFile::kReadablePast);
    ends_[count_] = in_.line_end();
    ++count_;
    last_in_view_ = true;
  }

  std::string_view line_at(std::size_t k) const {
    return last_in_view_ && k + 1 == count_ ? last_ : std::string_view(lines_[k]);
  }

  // The listing's text of a line: as the lines' rules form it, TABs as blanks, blanks
  // trimmed at both ends and one appended.
  static constexpr std::size_t kUncounted = std::size_t(-1);
  void list_line(std::string_view line, int32_t physical_line, int32_t number,
                 std::size_t blanks = kUncounted) {
    const std::size_t start = blanks == kUncounted ? leading_blanks(line) : blanks;
    std::size_t end = line.size();
    while (end > start && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    const std::string_view text = line.substr(start, end - start);
    TextDocWriter* text_only = ctx_.general_paths ? nullptr : ctx_.doc.text_only();
    // Most lines hold no TAB: the paged text writer, when it is the only one, writes them
    // from where they lie.
    if (text_only && text.find('\t') == std::string_view::npos) {
      list_trimmed(ctx_, *text_only, number, text, true);
      return;
    }
    formed_.assign(text);
    // A TAB inside the text is rare: looked for first, and only then every byte stored again.
    if (text.find('\t') != std::string_view::npos)
      for (char& c : formed_) c = c == '\t' ? ' ' : c;
    formed_ += ' ';
    print_listing_line(ctx_, physical_line, number, formed_);
  }

  // A line of the copy, put straight into the file's buffer: the new indentation, the line
  // from its first byte other than a blank or TAB (at from), and its line end. A line of blanks
  // only keeps nothing but its end.
  void copy_line(std::string_view line, std::size_t from, std::size_t indent,
                 std::string_view end) {
    OutputFile& out = r_.indent_out;
    if (from == line.size()) {
      out.write(end.data(), end.size());
      return;
    }
    const std::string_view text = line.substr(from);
    const std::size_t n = indent + text.size() + end.size();
    if (n > OutputFile::kRoom) {
      copy_.assign(indent, ' ');
      copy_.append(text).append(end);
      out.write(copy_);
      return;
    }
    char* p = out.room(n);
    std::memset(p, ' ', indent);
    copy_bytes(p + indent, text.data(), text.size());
    copy_bytes(p + indent + text.size(), end.data(), end.size());
    out.wrote(n);
  }

  void copy_as_is(std::string_view line) {
    if (!copying_) return;
    if (!line.empty()) r_.indent_out.write(line.data(), line.size());
    const std::string_view end = in_.line_end();
    r_.indent_out.write(end.data(), end.size());
  }

  // A line inside a TEXT block: listed with the block's marks, copied as it is.
  void literal_line(std::string_view line) {
    if (r_.page_line > r_.page_length) new_page(ctx_);
    if (ctx_.opt.doc_output) list_line(line, current_physical_line(ctx_), r_.listing_line);
    copy_as_is(line);
    ++r_.listing_line;
    ++r_.source_line;
  }

  // The statement's text, and in readable_ how many bytes from its start may be read.
  std::string_view statement_text() {
    if (count_ == 1) {
      readable_ = last_in_view_ ? last_readable_ : readable_in(lines_[0]);
      return line_at(0);
    }
    joined_.clear();
    starts_.clear();
    for (std::size_t k = 0; k < count_; ++k) {
      starts_.push_back(uint32_t(joined_.size() + (k > 0 ? 1 : 0)));
      join_line(joined_, line_at(k), k == 0);
    }
    readable_ = readable_in(joined_);
    return joined_;
  }

  // A string's buffer holds capacity() bytes and the NUL behind them.
  std::size_t readable_in(const std::string& s) const {
    return ctx_.general_paths ? s.size() : s.capacity() + 1;
  }

  void quote_message(char which) {
    const char* kind = which == '"' ? "double" : which == '\'' ? "single" : "bracket";
    std::string message = std::string("Mismatched ") + kind + " quotation marks in line " +
                          number_field(r_.listing_line, 5);
    const std::string& file = current_file(ctx_);
    const int32_t line = current_physical_line(ctx_);
    if (ctx_.opt.doc_output) ctx_.doc.message(DocMessage{file, line, r_.listing_line, message});
    ctx_.report_problem(file, line, message, ProblemKind::kQuote);
  }

  // Each name under the listing line of the physical line that holds it.
  void record_names(std::string_view text) {
    if (!r_.concordance_on || !ctx_.store) return;
    std::size_t k = 0;
    for (const NameSpan& n : reading_.names) {
      while (k + 1 < count_ && starts_[k + 1] <= n.start) ++k;
      ctx_.store->add_symbol(text.substr(n.start, n.length), r_.listing_line + int32_t(k),
                             r_.subroutine_number);
    }
  }

  void finish_statement() {
    const int32_t read_so_far = r_.include_line[level_ - 1];
    // Problems of the statement belong to its first line.
    r_.include_line[level_ - 1] = first_physical_;
    const std::string_view text = statement_text();
    // Names are read only for a cross-reference; the general path reads them always.
    read_statement(text, reading_, (r_.concordance_on && ctx_.store) || ctx_.general_paths,
                   readable_);
    if (reading_.command == Command::kSubroutine) {
      // TABs become blanks before the trim, or a TAB-indented PROCEDURE would be named
      // after its last letter.
      std::string head(text.substr(reading_.routine_at));
      for (char& c : head)
        if (c == '\t') c = ' ';
      head = trim_left(head);
      std::string word;
      start_subroutine(ctx_, head, std::string(first_word_of(head, word)));
      // The structures left open are closed and reported with the subroutine before it; the
      // copy starts the new one at the margin as the listing does.
      r_.structures.depth = 0;
    }
    if (reading_.unpaired) quote_message(reading_.unpaired);
    record_names(text);
    if (r_.page_line > r_.page_length) new_page(ctx_);
    track_language_statement(ctx_, reading_.command, case_number_, *this);
    if (reading_.command == Command::kText) in_text_ = true;
    r_.include_line[level_ - 1] = read_so_far;
    r_.listing_line += int32_t(count_);
    r_.source_line += int32_t(count_);
    count_ = 0;
    last_in_view_ = false;
    if (std::string_view(reading_.first_word) == "INCLUDE")
      include_test(ctx_, std::string(text), reading_.first_word);
  }

  AnalysisContext& ctx_;
  RunState& r_;
  InputFile& in_;
  const int level_;
  const bool copying_;
  const std::size_t step_;
  // The physical lines of the statement in progress, and their line ends; only the first
  // count_ are in use, the rest keep their room.
  std::vector<std::string> lines_;
  std::vector<std::string_view> ends_;  // InputFile::line_end gives texts that stay
  std::size_t count_ = 0;
  // The statement's last line, when it is read in place (the rest are in lines_).
  std::string_view last_;
  bool last_in_view_ = false;
  std::size_t last_readable_ = 0, readable_ = 0;
  int32_t first_physical_ = 0;
  std::vector<uint32_t> starts_;  // where each line begins in joined_
  std::string joined_, formed_, copy_;
  StatementReading reading_;
  bool in_text_ = false;
  int32_t case_number_ = 0;
};

}  // namespace

void process_language_lines(AnalysisContext& ctx, InputFile& in, int level) {
  LanguageLoop(ctx, in, level).run();
}

}  // namespace scrivlox
