#include "xref/contents.h"

#include "analysis/report_pages.h"
#include "platform/text.h"
#include "xref/xref_store.h"

namespace scrivlox {

namespace {

constexpr int kHeadingBlockLines = 4;
constexpr std::size_t kFileColumn = 30;
constexpr std::size_t kPageColumn = 60;

void heading_block(Context& ctx) {
  OutputFile& out = ctx.run.doc_out;
  doc_line_end(ctx);
  out.write("Table of Contents");
  doc_line_end(ctx);
  doc_line_end(ctx);
  out.write(fixed("  Subroutine", kFileColumn - 1) + fixed("File", kPageColumn - kFileColumn) +
            "Page");
  doc_line_end(ctx);
  ctx.run.page_line += kHeadingBlockLines;
}

}  // namespace

void print_contents(Context& ctx) {
  RunState& r = ctx.run;
  new_page(ctx);
  heading_block(ctx);
  if (!ctx.store) return;
  SubroutineRecord rec;
  for (bool ok = ctx.store->contents_first(rec); ok; ok = ctx.store->contents_next(rec)) {
    if (r.page_length < r.page_line) {
      new_page(ctx);
      heading_block(ctx);
    }
    r.doc_out.write(fixed(rec.name, kFileColumn - 1) + fixed(rec.file, kPageColumn - kFileColumn) +
                    signed_number(rec.page) + " ");
    doc_line_end(ctx);
    ++r.page_line;
  }
}

}  // namespace scrivlox
