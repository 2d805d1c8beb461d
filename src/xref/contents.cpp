/*
 * Prints the table of contents, entries of the store first and those of `more` after them, and can
 * count its pages beforehand. Both functions walk the store from contents_first through
 * contents_next and use the same page-full test, so a change of layout has to be made in both.
 */
#include "xref/contents.h"

#include "run/report_pages.h"
#include "xref/xref_store.h"

namespace scrivlox {

namespace {

constexpr int kHeadingBlockLines = 4;
constexpr std::size_t kEntryName = 20;
constexpr std::size_t kEntryFile = 25;

void heading_block(RunContext& ctx) {
  ctx.doc.contents_heading();
  ctx.run.page_line += kHeadingBlockLines;
}

}  // namespace

void print_contents(RunContext& ctx, XrefStore* store, const std::vector<ContentsMore>& more) {
  RunState& r = ctx.run;
  new_page(ctx);
  heading_block(ctx);
  auto entry = [&](std::string_view name, std::string_view file, int32_t page) {
    if (r.page_length < r.page_line) {
      new_page(ctx);
      heading_block(ctx);
    }
    ctx.doc.contents_entry(ContentsEntry{name, file, page});
    ++r.page_line;
  };
  if (store) {
    SubroutineRecord rec;
    for (bool ok = store->contents_first(rec); ok; ok = store->contents_next(rec))
      entry(rec.name, rec.file, rec.page);
  }
  const std::string blank_file(kEntryFile, ' ');
  for (const ContentsMore& m : more) {
    std::string name = m.title.substr(0, kEntryName);
    // Cut and padding together give exactly 20 characters: "Call Tree" has 9 and gets 11 blanks.
    name.resize(kEntryName, ' ');
    entry(name, blank_file, m.page);
  }
}

int32_t contents_pages(RunContext& ctx, XrefStore* store, std::size_t more) {
  std::size_t entries = more;
  if (store) {
    SubroutineRecord rec;
    for (bool ok = store->contents_first(rec); ok; ok = store->contents_next(rec)) ++entries;
  }
  const int32_t page_length = ctx.run.page_length;
  int32_t pages = 1;
  int32_t line = kPageHeadingLines + kHeadingBlockLines;
  for (std::size_t k = 0; k < entries; ++k) {
    if (page_length < line) {
      ++pages;
      // The heading block is repeated on each page, so every page starts from the same line
      // number.
      line = kPageHeadingLines + kHeadingBlockLines;
    }
    ++line;
  }
  return pages;
}

}  // namespace scrivlox
