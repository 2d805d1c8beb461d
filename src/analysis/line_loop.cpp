#include "analysis/line_loop.h"

#include "analysis/copy_lines.h"
#include "analysis/includes.h"
#include "analysis/language_loop.h"
#include "analysis/listing.h"
#include "analysis/scanner.h"
#include "analysis/structure_tracker.h"
#include "analysis/subroutines.h"
#include "platform/text.h"
#include "run/report_pages.h"
#include "xref/xref_store.h"

namespace scrivlox {

namespace {

constexpr int kTab = 9;
constexpr int kFirstPrintable = 32;

// The probe bytes that the binary-file test took go back in front of the first line; control
// characters among them, other than TAB and the line ends, are dropped under the lines' rules.
// The language's rules keep them, so that the indented copy keeps every byte of its source.
void give_back_probe_bytes(RunState& r, InputFile& in, bool keep_all) {
  std::string back;
  const int bytes[2] = {r.probe_byte_1, r.probe_byte_2};
  for (int i = 0; i < r.probe_count; ++i) {
    int b = bytes[i];
    if (keep_all || b == kTab || b >= kFirstPrintable || b == '\r' || b == '\n')
      back += static_cast<char>(b);
  }
  in.unget(back);
  r.probe_count = 0;
}

}  // namespace

void form_statement(std::string_view line, std::string& text, bool general_path) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t start = 0, end = line.size();
  if (general_path) {
    while (start < end && blank(line[start])) ++start;
  } else {
    start = skip_blanks(line.data(), 0, end);
  }
  while (end > start && blank(line[end - 1])) --end;
  text.assign(line.data() + start, end - start);
  text += ' ';
  // Most lines hold no TAB: the blanks start at the first one there is.
  std::size_t from = general_path ? 0 : find_any_byte<'\t'>(text, 0);
  for (std::size_t i = from; i < text.size(); ++i)
    if (text[i] == '\t') text[i] = ' ';
}

void process_lines(AnalysisContext& ctx) {
  RunState& r = ctx.run;
  RunObserver& observer = ctx.observer();
  observer.lines_started();
  if (r.include_level == 1) {
    r.structures.marks.clear();
    r.structures.depth = 0;
  }
  const int level = r.include_level;
  InputFile& in = *r.current_channel;
  const bool language = ctx.opt.statements == StatementRules::kLanguage;
  if (level == 1) give_back_probe_bytes(r, in, language);
  if (language) {
    process_language_lines(ctx, in, level);
    if (level == 1 && !r.stopping) end_of_file(ctx);
    observer.lines_ended();
    return;
  }
  int32_t case_number = 0;
  const bool copying = ctx.opt.make_indented && level == 1 && r.indent_out.is_open();
  std::string text, first_word, copy_text;
  // The line as a view into the read buffer; the general path copies it out first, as the
  // reference the view is checked against.
  std::string copied;
  std::string_view line;
  auto next = [&] {
    if (!ctx.general_paths) return in.next_line(line);
    if (!in.read_line(copied)) return false;
    line = copied;
    return true;
  };
  const bool follows_lines = observer.follows_lines();
  while (!r.stopping && next()) {
    if (follows_lines) observer.line_reached(r.source_line);
    ++r.include_line[level - 1];
    if (ctx.opt.doc_output && ctx.doc.wants_source_lines())
      ctx.doc.source_line(
          SourceLine{r.include_name[level - 1], r.include_line[level - 1], level, line});
    const bool empty = line.empty();
    if (!empty) {
      form_statement(line, text, ctx.general_paths);
      // A TAB inside a string goes to the copy as it stands; the listing shows a blank.
      const std::string* copy = nullptr;
      if (copying &&
          (ctx.general_paths ? line.find('\t') != std::string_view::npos
                             : find_any_byte<'\t'>(line.data(), 0, line.size()) < line.size())) {
        std::size_t start = ctx.general_paths ? line.find_first_not_of(" \t")
                                              : skip_blanks(line.data(), 0, line.size());
        if (start >= line.size()) start = 0;
        with_string_tabs(text, line.substr(start), copy_text);
        copy = &copy_text;
      }
      first_word.clear();
      scan_statement(ctx, text, first_word);
      if (r.page_line > r.page_length) new_page(ctx);
      track_statement(ctx, text, first_word, case_number, copy);
    }
    ++r.listing_line;
    ++r.source_line;
    if (!empty && first_word == "INCLUDE")
      include_test(ctx, text, first_word, line.find_first_not_of(" \t"));
    if (r.doc_out.failed() || r.indent_out.failed() || (ctx.store && ctx.store->failed()))
      r.stopping = true;
  }
  if (level == 1 && !r.stopping) end_of_file(ctx);
  observer.lines_ended();
}

}  // namespace scrivlox
