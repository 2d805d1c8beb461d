#include "analysis/listing.h"

#include "analysis/report_pages.h"
#include "platform/text.h"

namespace scrivlox {

namespace {

constexpr int kNumberFieldWidth = 9;  // "  ####" and the three blanks behind it

void print_listing(Context& ctx, const std::string& text) {
  RunState& r = ctx.run;
  OutputFile& out = r.doc_out;
  const long prefix = static_cast<long>(r.bar_prefix.size());
  const long room = long(r.line_length) - prefix - kNumberFieldWidth;
  out.write("   ", 3);
  out.write(r.bar_prefix);
  // A room below one character cannot wrap anything: such a statement stays on one line.
  if (r.line_length <= 0 || room < 1 || static_cast<long>(text.size()) <= room) {
    out.write(text);
    doc_line_end(ctx);
    ++r.page_line;
    return;
  }
  std::size_t pos = 0;
  const std::size_t step = static_cast<std::size_t>(room);
  out.write(text.data(), step);
  doc_line_end(ctx);
  ++r.page_line;
  pos = step;
  const std::string blanks(static_cast<std::size_t>(prefix + kNumberFieldWidth), ' ');
  while (pos < text.size()) {
    std::size_t n = text.size() - pos < step ? text.size() - pos : step;
    out.write(blanks);
    out.write(text.data() + pos, n);
    doc_line_end(ctx);
    ++r.page_line;
    pos += n;
  }
}

void print_indented(Context& ctx, const std::string& text) {
  RunState& r = ctx.run;
  if (!ctx.opt.make_indented || r.include_level != 1 || !r.indent_out.is_open()) return;
  r.indent_out.write(r.indent_prefix);
  r.indent_out.write(text);
  r.indent_out.write(kLineEnd, 2);
}

}  // namespace

void write_number_field(Context& ctx) {
  // "  ####": the usual case without building a text; wider numbers take the general path.
  int32_t n = ctx.run.listing_line;
  if (n >= 0 && n <= 9999) {
    char field[6] = {' ', ' ', ' ', ' ', ' ', ' '};
    int at = 5;
    do {
      field[at--] = char('0' + n % 10);
      n /= 10;
    } while (n > 0);
    ctx.run.doc_out.write(field, sizeof field);
    return;
  }
  ctx.run.doc_out.write("  ", 2);
  ctx.run.doc_out.write(number_field(ctx.run.listing_line, 4));
}

void print_statement(Context& ctx, const std::string& text) {
  if (ctx.opt.doc_output) print_listing(ctx, text);
  print_indented(ctx, text);
}

}  // namespace scrivlox
