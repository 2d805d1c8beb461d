#include "xref/xref_reports.h"

#include <algorithm>
#include <span>

#include "run/report_pages.h"
#include "xref/keywords.h"
#include "xref/xref_store.h"

namespace scrivlox {

namespace {

constexpr int kNameColumn = 20;
constexpr int kLineUseWidth = 7;         // "  #####"
constexpr int kSubroutineUseWidth = 22;  // "  &" with a 20-character name
constexpr int kLocalHeadingRoom = 5;     // a local heading needs this many lines left
constexpr int kHeadingLines = 3;

long floor_div(long a, long b) {
  long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// A report is written line by line: a line goes to the writers once it is complete, that is
// when the next one starts or the report ends. When the paged text is the only writer, each
// line goes to it piece by piece as it is put together instead.
class Report {
 public:
  Report(RunContext& ctx, XrefStore& store, const KeywordTable& keywords, ReportKind kind)
      : ctx_(ctx), r_(ctx.run), store_(store), keywords_(keywords), kind_(kind) {
    text_ = store.general_paths() ? nullptr : ctx.doc.text_only();
    local_ = is_local(kind);
    follows_names_ = ctx.observer().follows_names();
    want_keywords_ = kind == ReportKind::kLocalKeywords || kind == ReportKind::kGlobalKeywords;
    per_line_ =
        floor_div(long(r_.line_length) - kNameColumn, local_ ? kLineUseWidth : kSubroutineUseWidth);
  }

  void heading() {
    static const char* const kHeadings[] = {
        "", "Local Variable Cross Reference", "Local Keyword Cross Reference",
        "Global Variable Cross Reference", "Global Keyword Cross Reference"};
    std::string title = kHeadings[int(kind_)];
    if (local_) {
      if (r_.page_length - kLocalHeadingRoom < r_.page_line) new_page(ctx_);
      title += " for Subroutine: " + r_.subroutine_name;
      ctx_.doc.report_heading(ReportHeading{kind_, title, r_.subroutine_name});
    } else {
      new_page(ctx_);
      ctx_.doc.report_heading(ReportHeading{kind_, title, ""});
    }
    r_.page_line += kHeadingLines;
  }

  // A record of a new name: decides whether the name is shown and starts its line.
  void new_name(uint32_t id, std::string_view name) {
    previous_ = name;
    previous_id_ = id;
    any_name_ = true;
    last_subroutine_ = 0;
    int8_t& mark = store_.mark(id);
    if (mark < 0) {
      const bool language = ctx_.opt.statements == StatementRules::kLanguage;
      mark = r_.keywords_on &&
             (language ? find_keyword_whole(keywords_, name) : find_keyword(keywords_, name)) != 0;
    }
    bool keyword = mark != 0;
    shown_ = keyword == want_keywords_;
    if (!shown_) return;
    start_line(false);
    if (follows_names_) ctx_.observer().name_reported(name);
  }

  void wrap_if_full() {
    if (n_ < per_line_) return;
    start_line(true);
  }

  // One name has one number, so the numbers tell whether a name is new.
  void record(uint32_t id, std::string_view name) {
    if (!any_name_ || id != previous_id_) new_name(id, name);
    wrap_if_full();
  }

  void line_use(int32_t line) {
    if (!shown_) return;
    if (text_)
      text_->report_line_use(line);
    else
      line_.lines.push_back(line);
    ++n_;
  }

  void subroutine_use(int32_t subroutine) {
    if (!shown_ || subroutine == last_subroutine_) return;
    last_subroutine_ = subroutine;
    if (text_)
      text_->report_subroutine_use(store_.subroutine_name(subroutine));
    else
      line_.subroutines.push_back(store_.subroutine_name(subroutine));
    ++n_;
  }

  // A name's uses in a subroutine, in the order of their lines: the same as a record and a
  // line use for each. While a name is not shown only the wrap step runs, and once the line
  // has room it does nothing more.
  void name_uses(uint32_t id, std::string_view name, std::span<const int32_t> lines) {
    if (text_ && per_line_ >= 1 && !lines.empty()) {
      record(id, name);
      if (!shown_) return;
      // A shown name's uses fill its lines, a line's worth at a time.
      std::size_t k = 0;
      while (k < lines.size()) {
        wrap_if_full();
        const std::size_t take = std::min(lines.size() - k, std::size_t(per_line_ - n_));
        text_->report_line_uses(lines.data() + k, take);
        n_ += long(take);
        k += take;
      }
      return;
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (k == 0)
        record(id, name);
      else
        wrap_if_full();
      if (!shown_) {
        if (n_ < per_line_) return;
        continue;
      }
      line_use(lines[k]);
    }
  }

  // A name's (subroutine, count) pairs: the same as a record, a subroutine use and the
  // repeated references for each. Once a name that is not shown has had its record, nothing
  // more happens for it while the line has room.
  void name_subroutines(uint32_t id, std::string_view name,
                        std::span<const std::pair<int32_t, uint32_t>> uses) {
    for (const auto& [subroutine, count] : uses) {
      record(id, name);
      if (!shown_ && n_ < per_line_) return;
      subroutine_use(subroutine);
      repeated(count);
    }
  }

  // The further references of a name in the same subroutine: only the wrap step runs.
  void repeated(int64_t count) {
    for (int64_t k = 1; k < count && n_ >= per_line_; ++k) wrap_if_full();
  }

  void finish() { flush(); }

 private:
  void flush() {
    if (!open_) return;
    ctx_.doc.report_line(line_);
    open_ = false;
  }
  void start_line(bool continuation) {
    if (text_) {
      // Nothing else is written between a line's start and the next one's.
      if (r_.page_length < r_.page_line) {
        const PageStart page = next_page(ctx_);
        text_->start_report_line(&page, continuation, previous_);
      } else {
        text_->start_report_line(nullptr, continuation, previous_);
      }
      ++r_.page_line;
      n_ = 0;
      return;
    }
    flush();
    // The line's lists keep their room from one line to the next.
    line_.page.reset();
    line_.lines.clear();
    line_.subroutines.clear();
    open_ = true;
    if (r_.page_length < r_.page_line) line_.page = next_page(ctx_);
    ++r_.page_line;
    n_ = 0;
    line_.continuation = continuation;
    line_.name = previous_;
  }

  RunContext& ctx_;
  TextDocWriter* text_ = nullptr;
  RunState& r_;
  XrefStore& store_;
  const KeywordTable& keywords_;
  ReportKind kind_;
  bool local_ = false;
  bool follows_names_ = false;
  bool want_keywords_ = false;
  long per_line_ = 0;
  long n_ = 0;
  std::string_view previous_;
  uint32_t previous_id_ = 0;
  bool any_name_ = false;
  bool shown_ = false;
  int32_t last_subroutine_ = 0;
  ReportLine line_;
  bool open_ = false;
};

}  // namespace

void print_xref(RunContext& ctx, XrefStore& store, const KeywordTable& keywords, ReportKind kind) {
  Report report(ctx, store, keywords, kind);
  RunObserver& observer = ctx.observer();
  observer.report_started(kind, is_local(kind) ? ctx.run.subroutine_name : std::string());
  report.heading();
  if (is_local(kind) && !store.general_paths()) {
    const XrefStore::LocalGroups groups = store.local_groups(ctx.run.subroutine_number);
    for (std::size_t i = 0; i < groups.ids.size(); ++i)
      report.name_uses(
          groups.ids[i], store.name(groups.ids[i]),
          groups.lines.subspan(groups.starts[i], groups.starts[i + 1] - groups.starts[i]));
  } else if (is_local(kind)) {
    for (const LocalReference& ref : store.local_references(ctx.run.subroutine_number)) {
      report.record(ref.id, ref.name);
      report.line_use(ref.line);
    }
  } else if (!store.general_paths()) {
    XrefStore::GlobalUses row;
    for (bool ok = store.global_first_uses(row); ok; ok = store.global_next_uses(row))
      report.name_subroutines(row.id, row.name, row.uses);
  } else {
    GlobalReference ref;
    for (bool ok = store.global_first(ref); ok; ok = store.global_next(ref)) {
      report.record(ref.id, ref.name);
      report.subroutine_use(ref.subroutine);
      report.repeated(ref.count);
    }
  }
  report.finish();
  observer.report_ended();
}

}  // namespace scrivlox
