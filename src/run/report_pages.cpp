// Where pages start and what their headings say.
#include "run/report_pages.h"

#include <cstdio>

#include "platform/text.h"

namespace scrivlox {

namespace {

std::string two_digits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

// The same two digits added to out; the parts of a date or a time are never negative.
void add_two_digits(std::string& out, int v) {
  const int d = v % 100;
  // The remainder keeps the sign of v, and a negative one would give characters below '0'.
  if (d < 0) {
    out += two_digits(v);
    return;
  }
  out += char('0' + d / 10);
  out += char('0' + d % 10);
}

}  // namespace

std::string heading_line(RunContext& ctx, const std::string& pattern) {
  std::string out;
  out.reserve(pattern.size() + ctx.opt.input_name.size() + ctx.run.subroutine_name.size() + 32);
  std::size_t pos = 0;
  for (;;) {
    std::size_t bs = pattern.find('\\', pos);
    if (bs == std::string::npos) {
      out.append(pattern, pos, std::string::npos);
      return out;
    }
    out.append(pattern, pos, bs - pos);
    // A backslash that ends the pattern selects '\0', which adds nothing.
    char sel = bs + 1 < pattern.size() ? to_upper(pattern[bs + 1]) : '\0';
    switch (sel) {
      case 'D': {
        ClockTime t = ctx.run.heading_clock.now();
        add_two_digits(out, t.month);
        out += '-';
        add_two_digits(out, t.day);
        out += '-';
        out += std::to_string(t.year);
        break;
      }
      case 'T':
        out += ctx.run.heading_time;
        break;
      case 'N':
        out += ctx.opt.input_name;
        break;
      case 'S':
        out += ctx.run.subroutine_name;
        break;
      case 'P':
        out += number_field(ctx.run.page_number, 3);
        break;
      // An unknown selector is dropped together with its backslash, so a doubled backslash prints
      // none.
      default:
        break;
    }
    pos = bs + 2;
    // After a trailing backslash pos is size() + 1, and the append above would throw out_of_range
    // for it.
    if (pos > pattern.size()) return out;
  }
}

namespace {

void start_heading_clock(RunState& r) {
  // Page number 0 means that no page has been counted yet. The time is taken only then, so \T
  // repeats it on later pages, while \D asks the clock for each heading.
  if (r.page_number != 0) return;
  ClockTime t = r.heading_clock.now();
  r.heading_time = two_digits(t.hour) + ":" + two_digits(t.minute) + ":" + two_digits(t.second);
}

}  // namespace

PageStart next_page(RunContext& ctx) {
  RunState& r = ctx.run;
  start_heading_clock(r);
  // Counted after the clock step, which tests for 0, and before the heading is built, which prints
  // the new number for \P.
  ++r.page_number;
  PageStart page;
  page.number = r.page_number;
  page.heading = heading_line(ctx, ctx.opt.page_header);
  page.subroutine = r.subroutine_name;
  r.page_line = kPageHeadingLines;
  return page;
}

void new_page(RunContext& ctx) {
  // Comes before the output test, so heading_time is set even when no page is written.
  start_heading_clock(ctx.run);
  if (!ctx.opt.doc_output) return;
  ctx.doc.page_started(next_page(ctx));
}

}  // namespace scrivlox
