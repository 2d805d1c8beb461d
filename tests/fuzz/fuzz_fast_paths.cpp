// The shortcuts of the line loop against its general path. The same source is documented twice,
// once as usual and once with every line and statement on the general path (the line copied
// out of the read buffer, every token of a statement scanned); the documentation, the indented
// copy and the problems reported must be the same bytes, under either statement rules. The
// first four bytes choose the settings, as for fuzz_line_loop. Besides, the line reader's view
// into its buffer must give the lines of the copying reader wherever the 64 KB read buffer ends:
// the source is read again behind a filler line that puts its first bytes near the end of the
// first read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "shell/processing.h"

using namespace scrivlox;

namespace {

constexpr std::size_t kSettingBytes = 4;
constexpr std::size_t kReadBuffer = 1 << 16;

struct Problems : RunObserver {
  std::string text;
  void problem(const Problem& p) override {
    text += p.file + ":" + std::to_string(p.line) + ": " + p.message + "\n";
  }
};

struct Result {
  std::string listing, copy, problems;
  bool operator==(const Result&) const = default;
};

Result document(fuzz::QuietContext& q, const fuzz::MemoryFile& listing, bool general) {
  Problems problems;
  q.ctx.set_observer(&problems);
  q.ctx.general_paths = general;
  listing.clear();
  std::remove((fuzz::scratch_dir() + "in.SRC").c_str());
  run_processing(q.ctx, RunMode::kBatch);
  q.ctx.set_observer(nullptr);
  Result r{listing.contents(), "", problems.text};
  FILE* f = std::fopen((fuzz::scratch_dir() + "in.SRC").c_str(), "rb");
  if (f) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) r.copy.append(buf, n);
    std::fclose(f);
  }
  return r;
}

void compare_line_readers(const std::string& name) {
  InputFile copying, viewing, marking;
  if (!copying.open(name) || !viewing.open(name) || !marking.open(name)) std::abort();
  std::string line;
  std::string_view view, marked;
  bool ampersand = false;
  for (;;) {
    const bool more = copying.read_line(line);
    if (viewing.next_line(view) != more) std::abort();
    if (marking.next_line(marked, ampersand) != more) std::abort();
    if (!more) return;
    if (view != line || marked != line) std::abort();
    if (ampersand != (line.find('&') != std::string::npos)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < kSettingBytes) return 0;
  static fuzz::QuietContext q;
  static fuzz::MemoryFile listing;
  q.reset();
  Options& o = q.ctx.opt;
  const uint8_t flags = data[0];
  fuzz::set_reports(o, flags);
  o.make_indented = (flags & 0x20) ? kOn : kOff;
  o.statements = (flags & 0x40) ? StatementRules::kLanguage : StatementRules::kLines;
  o.doc_output = (flags & 0x80) ? kOff : kOn;
  o.indent_width = int16_t((data[1] & 0x7f) % 12 - 4);
  o.line_length = int16_t(int8_t(data[2]));
  o.page_length = int16_t(int8_t(data[3]) % 70);
  o.page_header = "\\S \\P \\N \\X \\";  // no date or time, which may change between the runs
  o.input_name = fuzz::scratch_dir() + "in.prg";
  o.output_name = listing.name();
  const uint8_t* source = data + kSettingBytes;
  const std::size_t source_size = size - kSettingBytes;
  fuzz::write_file(o.input_name, source, source_size);

  // The run reads its settings and the page header as it goes, so each run starts from them.
  const Options settings = o;
  const Result fast = document(q, listing, false);
  o = settings;
  const Result general = document(q, listing, true);
  if (!(fast == general)) std::abort();

  // A filler line of the buffer's size less a few bytes (chosen by the input) in front.
  std::string shifted(kReadBuffer - 1 - data[1] % 8, 'x');
  shifted += '\n';
  shifted.append(reinterpret_cast<const char*>(source), source_size);
  const std::string name = fuzz::scratch_dir() + "shifted.prg";
  fuzz::write_file(name, shifted);
  compare_line_readers(name);
  compare_line_readers(o.input_name);
  return 0;
}
