/*
 * Puts source lines into the documentation listing and, for statements under the lines' rules,
 * into the indented copy. Marks and depth are read from the run's structure state, so they must be
 * set before a line is printed. Each listed line also adds its printed rows to page_line, which
 * the line loops compare with the page length to start a new page. A lone text writer is called
 * directly; otherwise the line goes out as a ListingLine record.
 */
#include "analysis/listing.h"

#include <algorithm>
#include <cstring>

#include "analysis/structure_tracker.h"
#include "run/report_pages.h"

namespace scrivlox {

namespace {

void print_listing(AnalysisContext& ctx, const std::string& text) {
  RunState& r = ctx.run;
  TextDocWriter* text_only = ctx.general_paths ? nullptr : ctx.doc.text_only();
  if (text_only) {
    text_only->write_listing_line(r.listing_line, r.structures.marks, text);
  } else {
    ctx.doc.listing_line(ListingLine{current_file(ctx), current_physical_line(ctx), r.listing_line,
                                     r.include_level, r.structures.marks, text, r.subroutine_name});
  }
  // A line that fits takes one; only a longer one needs the count.
  const long room = long(r.line_length) - long(r.structures.marks.size()) - kNumberFieldWidth;
  if (text_only && long(text.size()) <= room)
    ++r.page_line;
  else
    r.page_line += listing_rows(r.line_length, r.structures.marks.size(), text.size());
}

void print_indented(AnalysisContext& ctx, const std::string& text) {
  RunState& r = ctx.run;
  // Lines of an INCLUDE file are listed but not copied, so the copy holds the main source alone.
  if (!ctx.opt.make_indented || r.include_level != 1 || !r.indent_out.is_open()) return;
  // The copy's indentation: so many levels of the indent width, in blanks.
  std::size_t blanks = std::size_t(r.structures.depth) * r.structures.width;
  while (blanks > 0) {
    // One room() request is kept to kRoom bytes, so a deeper indentation is written in several
    // rounds; depth 0 skips the loop.
    const std::size_t n = std::min(blanks, OutputFile::kRoom);
    std::memset(r.indent_out.room(n), ' ', n);
    r.indent_out.wrote(n);
    blanks -= n;
  }
  r.indent_out.write(text);
  r.indent_out.write(kLineEnd, 2);
}

}  // namespace

void print_listing_line(AnalysisContext& ctx, int32_t physical_line, int32_t number,
                        const std::string& text) {
  RunState& r = ctx.run;
  if (TextDocWriter* text_only = ctx.general_paths ? nullptr : ctx.doc.text_only()) {
    list_trimmed(ctx, *text_only, number, text, false);
    return;
  }
  ctx.doc.listing_line(ListingLine{current_file(ctx), physical_line, number, r.include_level,
                                   r.structures.marks, text, r.subroutine_name});
  r.page_line += listing_rows(r.line_length, r.structures.marks.size(), text.size());
}

void list_trimmed(AnalysisContext& ctx, TextDocWriter& writer, int32_t number,
                  std::string_view text, bool add_blank) {
  RunState& r = ctx.run;
  writer.write_listing_line(number, r.structures.marks, text, add_blank);
  // The blank the writer adds counts towards the width: 20 bytes of text with add_blank measure
  // 21, as if the text had carried its own.
  const std::size_t size = text.size() + (add_blank ? 1 : 0);
  // Signed arithmetic lets marks wider than the line give a negative room, which sends the line to
  // the full row count.
  const long room = long(r.line_length) - long(r.structures.marks.size()) - kNumberFieldWidth;
  if (long(size) <= room)
    ++r.page_line;
  else
    r.page_line += listing_rows(r.line_length, r.structures.marks.size(), size);
}

void print_statement(AnalysisContext& ctx, const std::string& text, const std::string* copy_text) {
  if (ctx.opt.doc_output) print_listing(ctx, text);
  // The copy does not depend on documentation output, and takes copy_text where TABs inside
  // strings were put back.
  print_indented(ctx, copy_text ? *copy_text : text);
}

}  // namespace scrivlox
