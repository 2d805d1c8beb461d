// The fan-out to several documentation writers and the paged text writer.
#include "run/doc_writer.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "platform/text.h"

namespace scrivlox {

namespace {

// Hands each documentation event to the registered writers and lays the events out as paged CR LF
// text. DocFanOut keeps the writer list and derives two cached answers from it whenever the list
// changes. TextDocWriter builds a usual line in one piece in the output's buffer, reserving bytes
// with room and committing them with wrote; long lines and wide numbers take slower paths made of
// separate writes. Both paths must give the same bytes. Report lines are left without a line end,
// which the next report line, report heading or contents heading writes first.
constexpr std::size_t kReportNameColumn = 20;
constexpr std::size_t kContentsFileColumn = 30;
constexpr std::size_t kContentsPageColumn = 60;
constexpr int32_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                    100000, 1000000, 10000000, 100000000, 1000000000};

}  // namespace

void DocFanOut::add(DocWriter* writer) {
  writers_.push_back(writer);
  counted();
}

void DocFanOut::remove(DocWriter* writer) {
  // Drops each entry equal to the pointer, and an unknown writer changes nothing. The writer
  // itself is not deleted, as the list holds plain pointers.
  std::erase(writers_, writer);
  counted();
}

// Recomputes both cached answers from the list, so it has to run after each change to writers_. A
// writer is asked wants_source_lines only here; an answer that changes later goes unnoticed until
// the next add or remove.
void DocFanOut::counted() {
  source_readers_ = int(std::count_if(writers_.begin(), writers_.end(),
                                      [](const DocWriter* w) { return w->wants_source_lines(); }));
  // Only the text writer itself: a writer made from it may do more with a line.
  text_only_ = nullptr;
  if (writers_.size() == 1) {
    const DocWriter& only = *writers_[0];
    // typeid on a reference to a polymorphic object gives its dynamic type, so a derived writer
    // fails the test and keeps receiving virtual calls. The exact match is also what makes the
    // static_cast valid.
    if (typeid(only) == typeid(TextDocWriter))
      text_only_ = static_cast<TextDocWriter*>(writers_[0]);
  }
}

void DocFanOut::page_started(const PageStart& page) {
  // The loops walk writers_ directly, so a writer must not add or remove writers from inside a
  // call: that could invalidate the iteration.
  for (DocWriter* w : writers_) w->page_started(page);
}
void DocFanOut::listing_line(const ListingLine& line) {
  for (DocWriter* w : writers_) w->listing_line(line);
}
void DocFanOut::message(const DocMessage& message) {
  for (DocWriter* w : writers_) w->message(message);
}
void DocFanOut::open_structure(const OpenStructureLine& line) {
  for (DocWriter* w : writers_) w->open_structure(line);
}
void DocFanOut::report_heading(const ReportHeading& heading) {
  for (DocWriter* w : writers_) w->report_heading(heading);
}
void DocFanOut::report_line(const ReportLine& line) {
  for (DocWriter* w : writers_) w->report_line(line);
}
void DocFanOut::contents_heading() {
  for (DocWriter* w : writers_) w->contents_heading();
}
void DocFanOut::contents_entry(const ContentsEntry& entry) {
  for (DocWriter* w : writers_) w->contents_entry(entry);
}

void DocFanOut::report_text(const ReportText& line) {
  for (DocWriter* w : writers_) w->report_text(line);
}

void DocFanOut::file_started(std::string_view file, std::string_view main_program) {
  for (DocWriter* w : writers_) w->file_started(file, main_program);
}
void DocFanOut::source_line(const SourceLine& line) {
  for (DocWriter* w : writers_) w->source_line(line);
}
void DocFanOut::include_started(std::string_view file) {
  for (DocWriter* w : writers_) w->include_started(file);
}
void DocFanOut::include_ended() {
  for (DocWriter* w : writers_) w->include_ended();
}
void DocFanOut::subroutine_started(std::string_view name, std::string_view file,
                                   int32_t physical_line) {
  for (DocWriter* w : writers_) w->subroutine_started(name, file, physical_line);
}
void DocFanOut::file_ended() {
  for (DocWriter* w : writers_) w->file_ended();
}

int32_t listing_rows(int16_t line_length, std::size_t marks, std::size_t text) {
  const long room = long(line_length) - long(marks) - kNumberFieldWidth;
  if (line_length <= 0 || room < 1 || long(text) <= room) return 1;
  // Rounds up. With a line length of 80 and 6 marks the room is 65: a text of 130 takes (130 + 64)
  // / 65 = 2 rows, one of 131 takes 3. The wrapping in put_listing_line has to follow the same
  // arithmetic, or the page count drifts from what is written.
  return int32_t((long(text) + room - 1) / room);
}

void TextDocWriter::page_started(const PageStart& page) {
  // Every page after the first begins with a line holding only a form feed; the heading is
  // five lines: two empty ones, the heading line, two empty ones.
  if (page.number > 1) {
    out_.put('\f');
    line_end();
  }
  line_end();
  line_end();
  out_.write(page.heading);
  line_end();
  line_end();
  line_end();
}

void TextDocWriter::number_field(int32_t n, int width) {
  // The usual case, a number that fits, without building a text; the rest takes the general path.
  constexpr int kWidest = 10;
  // The width limit keeps both the table index and the field array in range. For width 4 the table
  // gives 10000, so 9999 still passes.
  if (n >= 0 && width >= 1 && width < kWidest && n < kPowersOfTen[width]) {
    char field[kWidest];
    std::memset(field, ' ', sizeof field);
    int at = width;
    // The body runs once even for 0, which gives "   0" in width 4; 42 gives "  42".
    do {
      field[--at] = char('0' + n % 10);
      n /= 10;
    } while (n > 0 && at > 0);
    out_.write(field, std::size_t(width));
    return;
  }
  out_.write(scrivlox::number_field(n, width));
}

void TextDocWriter::listing_line(const ListingLine& line) {
  write_listing_line(line.number, line.marks, line.text);
}

void TextDocWriter::write_listing_line(int32_t number, std::string_view marks,
                                       std::string_view text) {
  put_listing_line<false>(number, marks, text);
}

void TextDocWriter::write_listing_line(int32_t number, std::string_view marks,
                                       std::string_view text, bool add_blank) {
  // Turns the run-time flag into a template argument, so each instantiation contains only its own
  // handling of the blank.
  if (add_blank)
    put_listing_line<true>(number, marks, text);
  else
    put_listing_line<false>(number, marks, text);
}

template <bool kAddBlank>
void TextDocWriter::put_listing_line(int32_t number, std::string_view marks,
                                     std::string_view text) {
  constexpr bool add_blank = kAddBlank;
  // The usual line, unwrapped and numbered below 10000, is put together in the output's
  // buffer in one piece.
  constexpr int32_t kFourDigits = 10000;
  constexpr std::size_t kFixed = 2 + 4 + 3 + 2;  // the number field, its blanks, the line end
  const std::size_t size = text.size() + (add_blank ? 1 : 0);
  const std::size_t whole = kFixed + marks.size() + size;
  const long fits = long(line_length_) - long(marks.size()) - kNumberFieldWidth;
  // The whole line must fit the buffer's reservation and must not wrap. The last condition is the
  // no-wrap rule of the general path below, with the added blank counted in size.
  if (number >= 0 && number < kFourDigits && whole <= OutputFile::kRoom &&
      (line_length_ <= 0 || fits < 1 || long(size) <= fits)) {
    char* const start = out_.room(whole);
    char* p = start;
    int32_t n = number;
    // Lays down nine blanks, then fills digits leftwards from the units place at index 5. For 123
    // the digits land at 5, 4 and 3; four digits reach index 2, leaving the two leading blanks
    // intact.
    std::memcpy(p, "         ", 9);
    p[5] = char('0' + n % 10);
    for (int at = 4; (n /= 10) > 0; --at) p[at] = char('0' + n % 10);
    p += 9;
    copy_bytes(p, marks.data(), marks.size());
    p += marks.size();
    copy_bytes(p, text.data(), text.size());
    p += text.size();
    if constexpr (add_blank) *p++ = ' ';
    std::memcpy(p, kLineEnd, 2);
    out_.wrote(whole);
    return;
  }
  if constexpr (add_blank) {
    // The rare line that wraps or has a wider number: the text with its blank, then as any.
    std::string whole_text;
    whole_text.reserve(size);
    whole_text.assign(text);
    whole_text += ' ';
    // The blank has to be part of the text before wrapping. If the text alone exactly fills the
    // room, the blank moves to a continuation line of its own, just as listing_rows counts it when
    // given the length with the blank.
    put_listing_line<false>(number, marks, whole_text);
    return;
  }
  out_.write("  ", 2);
  number_field(number, 4);
  const long prefix = static_cast<long>(marks.size());
  const long room = long(line_length_) - prefix - kNumberFieldWidth;
  out_.write("   ", 3);
  out_.write(marks.data(), marks.size());
  if (line_length_ <= 0 || room < 1 || static_cast<long>(text.size()) <= room) {
    out_.write(text.data(), text.size());
    line_end();
    return;
  }
  // Continuation lines start in the column of the statement's first character.
  const std::size_t step = static_cast<std::size_t>(room);
  out_.write(text.data(), step);
  line_end();
  const std::string blanks(static_cast<std::size_t>(prefix + kNumberFieldWidth), ' ');
  // Each pass writes at most step characters. With room 65, a text of 150 is split into 65, 65 and
  // 20, three rows as listing_rows computes.
  for (std::size_t pos = step; pos < text.size();) {
    std::size_t n = text.size() - pos < step ? text.size() - pos : step;
    out_.write(blanks);
    out_.write(text.data() + pos, n);
    line_end();
    pos += n;
  }
}

void TextDocWriter::message(const DocMessage& message) {
  out_.write(message.text.data(), message.text.size());
  line_end();
}

void TextDocWriter::open_structure(const OpenStructureLine& line) {
  out_.write(line.text.data(), line.text.size());
  line_end();
}

void TextDocWriter::report_heading(const ReportHeading& heading) {
  // Ends a report line still left open; when none is open, this gives an empty line instead.
  line_end();
  out_.write(heading.title.data(), heading.title.size());
  line_end();
  // A report line that follows begins with its own line end, so a local report gets two empty
  // lines below its title and the other kinds one.
  if (is_local(heading.kind)) line_end();
}

void TextDocWriter::report_line(const ReportLine& line) {
  // The line before this one ends here, ahead of a page break between the two.
  line_end();
  if (line.page) page_started(*line.page);
  static constexpr char kBlankName[kReportNameColumn + 1] = "                    ";
  const std::string_view name =
      line.continuation ? std::string_view(kBlankName, kReportNameColumn) : line.name;
  // The usual line, every use number below 100000, is put together in the output's buffer in
  // one piece.
  constexpr int32_t kFiveDigits = 100000;
  // Adds up the exact size before reserving: a 20-character name with three line uses needs 20 + 3
  // * 7 = 41 bytes. No line end is counted, because the line stays open.
  std::size_t whole = name.size() + kLineUse * line.lines.size();
  bool usual = true;
  // put_line_use has room for five digits and no sign, so one use outside that range sends the
  // entire line down the general path.
  for (int32_t use : line.lines) usual = usual && use >= 0 && use < kFiveDigits;
  for (std::string_view use : line.subroutines) whole += 2 + use.size();
  if (usual && whole <= OutputFile::kRoom) {
    char* p = out_.room(whole);
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    for (int32_t use : line.lines) {
      put_line_use(p, use);
      p += kLineUse;
    }
    for (std::string_view use : line.subroutines) {
      p[0] = ' ';
      p[1] = ' ';
      std::memcpy(p + 2, use.data(), use.size());
      p += 2 + use.size();
    }
    out_.wrote(whole);
    return;
  }
  out_.write(name.data(), name.size());
  for (int32_t use : line.lines) {
    out_.write("  ", 2);
    number_field(use, 5);
  }
  for (std::string_view use : line.subroutines) {
    out_.write("  ", 2);
    out_.write(use.data(), use.size());
  }
}

void TextDocWriter::start_report_line_in_general(const PageStart* page, bool continuation,
                                                 std::string_view name) {
  // Comes before the page so that the form feed does not land behind the previous report line.
  line_end();
  if (page) page_started(*page);
  static constexpr char kBlankName[kReportNameColumn + 1] = "                    ";
  if (continuation) name = std::string_view(kBlankName, kReportNameColumn);
  // The store's names are 20 characters: a copy of a known size.
  if (name.size() == kReportNameColumn) {
    std::memcpy(out_.room(kReportNameColumn), name.data(), kReportNameColumn);
    out_.wrote(kReportNameColumn);
    return;
  }
  out_.write(name.data(), name.size());
}

void TextDocWriter::contents_heading() {
  line_end();
  out_.write("Table of Contents");
  line_end();
  line_end();
  // The column constants count from 1, hence the 1 subtracted for the first field: widths 29 and
  // 30 put "File" in column 30 and "Page" in column 60. contents_entry uses the same widths to
  // stay aligned.
  out_.write(fixed("  Subroutine", kContentsFileColumn - 1) +
             fixed("File", kContentsPageColumn - kContentsFileColumn) + "Page");
  line_end();
}

void TextDocWriter::contents_entry(const ContentsEntry& entry) {
  out_.write(fixed(entry.name, kContentsFileColumn - 1) +
             fixed(entry.file, kContentsPageColumn - kContentsFileColumn) +
             signed_number(entry.page) + " ");
  line_end();
}

void TextDocWriter::report_text(const ReportText& line) {
  // Unlike report_line, no line end comes first: these lines are closed as they are written, so a
  // page can start at once.
  if (line.page) page_started(*line.page);
  out_.write(line.text.data(), line.text.size());
  line_end();
}

}  // namespace scrivlox
