#include "xref/xref_reports.h"

#include "analysis/report_pages.h"
#include "platform/text.h"
#include "xref/keywords.h"
#include "xref/xref_store.h"

namespace scrivlox {

namespace {

constexpr int kNameColumn = 20;
constexpr int kLineUseWidth = 7;         // "  #####"
constexpr int kSubroutineUseWidth = 22;  // "  &" with a 20-character name

long floor_div(long a, long b) {
  long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

class Report {
 public:
  Report(Context& ctx, int kind) : ctx_(ctx), r_(ctx.run), kind_(kind) {
    local_ = kind == kLocalVariables || kind == kLocalKeywords;
    want_keywords_ = kind == kLocalKeywords || kind == kGlobalKeywords;
    per_line_ = floor_div(long(r_.line_length) - kNameColumn,
                          local_ ? kLineUseWidth : kSubroutineUseWidth);
  }

  void open_window() {
    handle_ = ctx_.kit->next_window_handle();
    ctx_.kit->open_window(handle_, 15, 10, 20, 70, 0, 7, 0, 7, 15, 0, 0, 0, -1, 1, "");
    ctx_.kit->window_locate(1, 5);
    ctx_.kit->window_print(4, local_ ? "Printing Variable Cross Reference"
                                     : "Printing Global Variable Cross Reference");
    if (local_) {
      ctx_.kit->window_locate(2, 5);
      ctx_.kit->window_print(4, "for Subroutine: " + r_.subroutine_name);
    }
  }
  void close_window() { ctx_.kit->close_window(handle_); }

  void heading() {
    static const char* const kHeadings[] = {"", "Local Variable Cross Reference",
                                            "Local Keyword Cross Reference",
                                            "Global Variable Cross Reference",
                                            "Global Keyword Cross Reference"};
    std::string title = kHeadings[kind_];
    if (local_) {
      if (r_.page_length - 5 < r_.page_line) new_page(ctx_);
      title += " for Subroutine: " + r_.subroutine_name;
      doc_line_end(ctx_);
      out().write(title);
      doc_line_end(ctx_);
      doc_line_end(ctx_);
    } else {
      new_page(ctx_);
      doc_line_end(ctx_);
      out().write(title);
      doc_line_end(ctx_);
    }
    r_.page_line += 3;
  }

  // A record of a new name: decides whether the name is shown and starts its line.
  void new_name(uint32_t id, std::string_view name) {
    previous_.assign(name.data(), name.size());
    last_subroutine_ = 0;
    int8_t& mark = ctx_.store->mark(id);
    if (mark < 0) mark = r_.keywords_on && find_keyword(*ctx_.keywords, name) != 0;
    bool keyword = mark != 0;
    shown_ = keyword == want_keywords_;
    if (!shown_) return;
    start_line();
    out().write(name.data(), name.size());
    if (ctx_.kit->progress_due()) {
      ctx_.kit->window_locate(4, 5);
      ctx_.kit->window_print(4, std::string(name));
    }
  }

  void wrap_if_full() {
    if (n_ < per_line_) return;
    start_line();
    out().write(std::string(kNameColumn, ' '));
  }

  void record(uint32_t id, std::string_view name) {
    if (name != std::string_view(previous_)) new_name(id, name);
    wrap_if_full();
  }

  void line_use(int32_t line) {
    if (!shown_) return;
    out().write("  ", 2);
    out().write(number_field(line, 5));
    ++n_;
  }

  void subroutine_use(int32_t subroutine) {
    if (!shown_ || subroutine == last_subroutine_) return;
    last_subroutine_ = subroutine;
    out().write("  ", 2);
    out().write(ctx_.store->subroutine_name(subroutine));
    ++n_;
  }

  // The further references of a name in the same subroutine: only the wrap step runs.
  void repeated(int64_t count) {
    for (int64_t k = 1; k < count && n_ >= per_line_; ++k) wrap_if_full();
  }

 private:
  OutputFile& out() { return r_.doc_out; }
  void start_line() {
    doc_line_end(ctx_);
    if (r_.page_length < r_.page_line) new_page(ctx_);
    ++r_.page_line;
    n_ = 0;
  }

  Context& ctx_;
  RunState& r_;
  int kind_;
  bool local_ = false;
  bool want_keywords_ = false;
  long per_line_ = 0;
  long n_ = 0;
  int handle_ = 0;
  std::string previous_;
  bool shown_ = false;
  int32_t last_subroutine_ = 0;
};

}  // namespace

void print_xref(Context& ctx, int kind) {
  if (!ctx.store) return;
  Report report(ctx, kind);
  report.open_window();
  report.heading();
  if (kind == kLocalVariables || kind == kLocalKeywords) {
    for (const LocalReference& ref : ctx.store->local_references(ctx.run.subroutine_number)) {
      report.record(ref.id, ref.name);
      report.line_use(ref.line);
    }
  } else {
    GlobalReference ref;
    for (bool ok = ctx.store->global_first(ref); ok; ok = ctx.store->global_next(ref)) {
      report.record(ref.id, ref.name);
      report.subroutine_use(ref.subroutine);
      report.repeated(ref.count);
    }
  }
  report.close_window();
}

}  // namespace scrivlox
