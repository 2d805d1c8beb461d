// The documentation writers. The analysis and the reports say what they write (a page that
// starts, a listing line with its number, marks and text, a message, an open-structure line,
// a report heading and a report line, a contents heading and entry) and the writers turn that
// into a document: TextDocWriter into the paged listing with its CR LF line ends, byte for
// byte. Every call carries what a reader of the document could want to link or mark (the
// file, the physical line in it, the listing line number, the include level, the structure
// marks, the subroutine), though the text writer prints only part of it.
//
// The page layout itself (when a page is full, what its heading says) is the run's business,
// so that every writer sees the same pages: listing_rows() tells how many lines of the page a
// listing line takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "run/run_observer.h"

namespace scrivlox {

inline constexpr const char* kLineEnd = "\r\n";
constexpr int kPageHeadingLines = 5;
// "  ####" and the three blanks behind it, before the marks of a listing line.
constexpr int kNumberFieldWidth = 9;

struct PageStart {
  int32_t number = 0;   // 1 for the first page of the document
  std::string heading;  // the page header pattern expanded for this page
  std::string subroutine;
};

struct ListingLine {
  std::string_view file;   // the file that holds the line, as it was opened
  int32_t physical_line;   // its line number in that file
  int32_t number;          // the listing line number (restarts with each subroutine)
  int include_level;       // 1 for the top-level file
  std::string_view marks;  // the structure marks (and include markers) in front of the text
  std::string_view text;   // the statement: trimmed, one blank appended
  std::string_view subroutine;
};

// A message about one line: a statement that does not fit its structure, an unpaired quote.
struct DocMessage {
  std::string_view file;
  int32_t physical_line;
  int32_t listing_line;
  std::string_view text;
};

// A structure still open at the end of a subroutine.
struct OpenStructureLine {
  char kind;              // F D C I S X
  int32_t start_line;     // listing line of its opening statement
  std::string_view file;  // the file that holds that statement
  int32_t physical_line;
  std::string_view text;  // the line as printed
};

struct ReportHeading {
  ReportKind kind;
  std::string_view title;       // as printed
  std::string_view subroutine;  // the subroutine of a local report, "" otherwise
};

// One line of a report: a name and its uses, or a continuation with more uses of the name (or,
// when a name is not shown, a continuation holding nothing). A page may start in front of it.
struct ReportLine {
  std::optional<PageStart> page;
  bool continuation = false;
  // The texts are the work store's own, valid while the report is written.
  std::string_view name;                      // 20 characters, the continued one on a continuation
  std::vector<int32_t> lines;                 // local reports: the listing lines of the uses
  std::vector<std::string_view> subroutines;  // program-wide reports: 20-character names
};

// A line as its file holds it (TABs and blanks where they stand), empty lines too, handed over
// before the listing sees it.
struct SourceLine {
  std::string_view file;
  int32_t physical_line;
  int include_level;
  std::string_view bytes;
};

// A line of a report laid out by its maker (the call reports): its text as printed, ended by
// its own line end. A page may start in front of it.
struct ReportText {
  std::optional<PageStart> page;
  std::string_view text;
};

struct ContentsEntry {
  std::string_view name;  // 20 characters, blank-padded
  std::string_view file;  // 25 characters, blank-padded
  int32_t page;
};

class DocWriter {
 public:
  virtual ~DocWriter() = default;
  virtual void page_started(const PageStart& page) = 0;
  virtual void listing_line(const ListingLine& line) = 0;
  virtual void message(const DocMessage& message) = 0;
  virtual void open_structure(const OpenStructureLine& line) = 0;
  virtual void report_heading(const ReportHeading& heading) = 0;
  virtual void report_line(const ReportLine& line) = 0;
  virtual void contents_heading() = 0;
  virtual void contents_entry(const ContentsEntry& entry) = 0;
  virtual void report_text(const ReportText& /*line*/) {}

  // The run's files, lines, INCLUDE files and subroutines as they come, for a writer that
  // shows the sources themselves; the paged text needs none of it. A subroutine starts on the
  // line of its PROCEDURE or FUNCTION statement (the first, when the statement is continued),
  // which has been handed over already.
  virtual void file_started(std::string_view /*file*/, std::string_view /*main_program*/) {}
  virtual void source_line(const SourceLine& /*line*/) {}
  // Whether source_line does anything: the loops hand over the lines only when it does.
  virtual bool wants_source_lines() const { return false; }
  virtual void include_started(std::string_view /*file*/) {}
  virtual void include_ended() {}
  virtual void subroutine_started(std::string_view /*name*/, std::string_view /*file*/,
                                  int32_t /*physical_line*/) {}
  virtual void file_ended() {}
};

class TextDocWriter;

// Every call goes to each writer added, in the order they were added.
class DocFanOut : public DocWriter {
 public:
  void add(DocWriter* writer);
  void remove(DocWriter* writer);
  bool empty() const { return writers_.empty(); }
  // The paged text writer when it is the only writer, else null: the line loop then hands it
  // the listing lines directly, without the fan-out and its calls.
  TextDocWriter* text_only() const { return text_only_; }

  void page_started(const PageStart& page) override;
  void listing_line(const ListingLine& line) override;
  void message(const DocMessage& message) override;
  void open_structure(const OpenStructureLine& line) override;
  void report_heading(const ReportHeading& heading) override;
  void report_line(const ReportLine& line) override;
  void contents_heading() override;
  void contents_entry(const ContentsEntry& entry) override;
  void report_text(const ReportText& line) override;
  void file_started(std::string_view file, std::string_view main_program) override;
  void source_line(const SourceLine& line) override;
  bool wants_source_lines() const override { return source_readers_ > 0; }
  void include_started(std::string_view file) override;
  void include_ended() override;
  void subroutine_started(std::string_view name, std::string_view file,
                          int32_t physical_line) override;
  void file_ended() override;

 private:
  void counted();

  std::vector<DocWriter*> writers_;
  int source_readers_ = 0;  // the writers added that want the source lines
  TextDocWriter* text_only_ = nullptr;
};

// The lines of the page a listing line takes: a statement longer than the room behind its
// marks is wrapped; a room below one character wraps nothing.
int32_t listing_rows(int16_t line_length, std::size_t marks, std::size_t text);

// The paged text listing. A report line is ended only when the next one starts, so that a
// report's last line runs into whatever follows it (a form feed, a heading), as it always has.
class TextDocWriter : public DocWriter {
 public:
  TextDocWriter(OutputFile& out, int16_t line_length) : out_(out), line_length_(line_length) {}

  void page_started(const PageStart& page) override;
  void listing_line(const ListingLine& line) override;
  void message(const DocMessage& message) override;
  void open_structure(const OpenStructureLine& line) override;
  void report_heading(const ReportHeading& heading) override;
  void report_line(const ReportLine& line) override;
  void contents_heading() override;
  void contents_entry(const ContentsEntry& entry) override;
  void report_text(const ReportText& line) override;

  // A report line written as it is put together, the same bytes as report_line: its start
  // (the page in front, when one starts, and the name or, on a continuation, blanks), then
  // each use as it comes.
  void start_report_line(const PageStart* page, bool continuation, std::string_view name) {
    // The usual line: no page starts in front of it, and its name is the store's 20 characters
    // or, on a continuation, 20 blanks.
    constexpr std::size_t kName = 20;
    if (!page && (continuation || name.size() == kName)) {
      char* p = out_.room(2 + kName);
      std::memcpy(p, kLineEnd, 2);
      if (continuation)
        std::memset(p + 2, ' ', kName);
      else
        std::memcpy(p + 2, name.data(), kName);
      out_.wrote(2 + kName);
      return;
    }
    start_report_line_in_general(page, continuation, name);
  }
  void report_line_use(int32_t line) {
    constexpr int32_t kFiveDigits = 100000;
    if (line < 0 || line >= kFiveDigits) {
      out_.write("  ", 2);
      number_field(line, 5);
      return;
    }
    put_line_use(out_.room(kLineUse), line);
    out_.wrote(kLineUse);
  }
  // Several uses in a row, as report_line_use writes each.
  void report_line_uses(const int32_t* lines, std::size_t n) {
    constexpr int32_t kFiveDigits = 100000;
    if (n * kLineUse <= OutputFile::kRoom) {
      char* p = out_.room(n * kLineUse);
      std::size_t k = 0;
      for (; k < n && lines[k] >= 0 && lines[k] < kFiveDigits; ++k, p += kLineUse)
        put_line_use(p, lines[k]);
      out_.wrote(k * kLineUse);
      lines += k;
      n -= k;
    }
    for (std::size_t k = 0; k < n; ++k) report_line_use(lines[k]);
  }
  void report_subroutine_use(std::string_view name) {
    // A subroutine's name is the store's 20 characters: a copy of a known size.
    constexpr std::size_t kName = 20;
    if (name.size() == kName) {
      char* p = out_.room(2 + kName);
      p[0] = ' ';
      p[1] = ' ';
      std::memcpy(p + 2, name.data(), kName);
      out_.wrote(2 + kName);
      return;
    }
    out_.write("  ", 2);
    out_.write(name.data(), name.size());
  }

  // What listing_line writes of a line: its number, marks and text.
  void write_listing_line(int32_t number, std::string_view marks, std::string_view text);
  // The same with a blank behind the text, which the text does not hold.
  void write_listing_line(int32_t number, std::string_view marks, std::string_view text,
                          bool add_blank);

 private:
  // A use in a local report: two blanks and the line number right-aligned in five places; the
  // number is known to be below 100000 and not negative.
  static constexpr std::size_t kLineUse = 2 + 5;
  static void put_line_use(char* p, int32_t use) {
    // Two digits at a time from a table of the hundred pairs.
    static constexpr char kPairs[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243"
        "4445464748495051525354555657585960616263646566676869707172737475767778798081828384858687"
        "888990919293949596979899";
    std::memcpy(p, "       ", kLineUse);
    char* at = p + kLineUse;
    while (use >= 100) {
      at -= 2;
      std::memcpy(at, kPairs + 2 * (use % 100), 2);
      use /= 100;
    }
    if (use >= 10) {
      at -= 2;
      std::memcpy(at, kPairs + 2 * use, 2);
    } else {
      *--at = char('0' + use);
    }
  }
  void line_end() { out_.write(kLineEnd, 2); }
  void start_report_line_in_general(const PageStart* page, bool continuation,
                                    std::string_view name);
  template <bool kAddBlank>
  void put_listing_line(int32_t number, std::string_view marks, std::string_view text);
  // n right-aligned in width characters, as scrivlox::number_field gives it.
  void number_field(int32_t n, int width);

  OutputFile& out_;
  int16_t line_length_;
};

}  // namespace scrivlox
