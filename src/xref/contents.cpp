#include "xref/contents.h"

#include "run/report_pages.h"
#include "xref/xref_store.h"

namespace scrivlox {

namespace {

constexpr int kHeadingBlockLines = 4;

void heading_block(RunContext& ctx) {
  ctx.doc.contents_heading();
  ctx.run.page_line += kHeadingBlockLines;
}

}  // namespace

void print_contents(RunContext& ctx, XrefStore* store) {
  RunState& r = ctx.run;
  new_page(ctx);
  heading_block(ctx);
  if (!store) return;
  SubroutineRecord rec;
  for (bool ok = store->contents_first(rec); ok; ok = store->contents_next(rec)) {
    if (r.page_length < r.page_line) {
      new_page(ctx);
      heading_block(ctx);
    }
    ctx.doc.contents_entry(ContentsEntry{rec.name, rec.file, rec.page});
    ++r.page_line;
  }
}

}  // namespace scrivlox
