/*
 * Moves the run from one routine to the next. Both start_subroutine and end_of_file close the
 * current routine first and only then advance the number and reset the listing line, so whatever
 * the closing reports or stores still carries the old routine's number.
 */
#include "analysis/subroutines.h"

#include "analysis/structure_tracker.h"
#include "platform/text.h"
#include "run/report_pages.h"
#include "xref/xref_reports.h"
#include "xref/xref_store.h"

namespace scrivlox {

void close_subroutine(AnalysisContext& ctx) {
  RunState& r = ctx.run;
  close_open_structures(ctx);
  if (ctx.store) ctx.store->use_general_paths(ctx.general_paths);
  if (ctx.store && ctx.opt.doc_output) {
    if (ctx.opt.local_vars) print_xref(ctx, *ctx.store, *ctx.keywords, ReportKind::kLocalVariables);
    if (ctx.opt.local_keys) print_xref(ctx, *ctx.store, *ctx.keywords, ReportKind::kLocalKeywords);
  }
  if (ctx.store) ctx.store->end_subroutine(r.subroutine_number);
}

std::string subroutine_name_of(const std::string& text, const std::string& first_word) {
  std::string_view rest;
  // When the statement is its first word alone, rest stays empty and so does the name. "PROCEDURE
  // calc(a, b)" leaves " calc(a, b)", which becomes "calc" once the blank is skipped and the text
  // is cut at the parenthesis.
  if (first_word.size() < text.size()) rest = std::string_view(text).substr(first_word.size());
  std::size_t start = 0;
  while (start < rest.size() && rest[start] == ' ') ++start;
  rest.remove_prefix(start);
  return std::string(rest.substr(0, rest.find_first_of(" (")));
}

void start_subroutine(AnalysisContext& ctx, const std::string& text,
                      const std::string& first_word) {
  RunState& r = ctx.run;
  close_subroutine(ctx);
  ++r.subroutine_number;
  r.subroutine_name = subroutine_name_of(text, first_word);
  if (ctx.opt.doc_output)
    ctx.doc.subroutine_started(r.subroutine_name, current_file(ctx), current_physical_line(ctx));
  ctx.observer().subroutine_started(r.subroutine_name, first_word, current_file(ctx),
                                    current_physical_line(ctx));
  // The page is given as one past the current number because new_page is called only afterwards.
  if (ctx.store)
    ctx.store->add_subroutine(r.subroutine_name, ctx.opt.input_name, r.subroutine_number,
                              r.page_number + 1);
  new_page(ctx);
  r.listing_line = 1;
  r.structures.marks.clear();
}

// Unlike start_subroutine this sets no name and begins no page; the number still advances, so what
// follows does not share the closed routine's.
void end_of_file(AnalysisContext& ctx) {
  close_subroutine(ctx);
  ++ctx.run.subroutine_number;
  ctx.run.listing_line = 1;
  ctx.run.structures.marks.clear();
}

}  // namespace scrivlox
