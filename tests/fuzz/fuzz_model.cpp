// The model reader against the analysis, as long as both exist: every input is documented
// once, with an indented copy, under the statement rules, indent width and binary test its
// first bytes choose, and read into its model with the same settings. Every problem (kind,
// file, physical line of its statement, the listing's message), the marks of every listed line
// and the depth of every first line of a statement in the copy must be what the run wrote.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "analysis/model_reader.h"
#include "fuzz_support.h"
#include "run/doc_writer.h"
#include "shell/processing.h"

using namespace scrivlox;

namespace {

constexpr std::size_t kSettingBytes = 2;

struct Problems : RunObserver {
  std::string text;
  void problem(const Problem& p) override {
    if (p.kind == ProblemKind::kAlert || p.kind == ProblemKind::kMissingInclude) return;
    text += std::to_string(int(p.kind)) + " " + p.file + ":" + std::to_string(p.line) + ": " +
            p.message + "\n";
  }
};

struct Marks : DocWriter {
  std::map<int32_t, std::string> top;  // physical line of the source -> its listing marks
  void page_started(const PageStart&) override {}
  void listing_line(const ListingLine& l) override {
    if (l.include_level == 1) top.emplace(l.physical_line, std::string(l.marks));
  }
  void message(const DocMessage&) override {}
  void open_structure(const OpenStructureLine&) override {}
  void report_heading(const ReportHeading&) override {}
  void report_line(const ReportLine&) override {}
  void contents_heading() override {}
  void contents_entry(const ContentsEntry&) override {}
};

std::string read_all(const std::string& name) {
  std::string out;
  FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  std::fclose(f);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < kSettingBytes) return 0;
  static fuzz::QuietContext q;
  static fuzz::MemoryFile listing;
  q.reset();
  Options& o = q.ctx.opt;
  const bool language = data[0] & 1;
  o.statements = language ? StatementRules::kLanguage : StatementRules::kLines;
  o.binary_by_content = data[0] & 2;
  o.indent_width = int16_t(data[1] % 6 + 1);
  o.make_indented = kOn;
  o.doc_output = kOn;
  o.page_header = "\\S";
  o.input_name = fuzz::scratch_dir() + "in.prg";
  o.output_name = listing.name();
  fuzz::write_file(o.input_name, data + kSettingBytes, size - kSettingBytes);
  const std::string copy_name = fuzz::scratch_dir() + "in.SRC";
  std::remove(copy_name.c_str());

  Problems problems;
  Marks marks;
  q.ctx.set_observer(&problems);
  q.ctx.doc.add(&marks);
  listing.clear();
  run_processing(q.ctx, RunMode::kBatch);
  q.ctx.doc.remove(&marks);
  q.ctx.set_observer(nullptr);

  ModelSettings s;
  s.rules = language ? ModelRules::kLanguage : ModelRules::kLines;
  s.binary_by_content = o.binary_by_content;
  s.indent_width = o.indent_width;
  const std::string bytes(reinterpret_cast<const char*>(data + kSettingBytes),
                          size - kSettingBytes);
  const FileModel m = read_file_model(o.input_name, bytes, s);
  std::string model_problems;
  for (const ModelProblem& p : m.problems) {
    int32_t line = p.span.line;
    if (line > 0) {
      const ModelLine& l = m.files[p.span.file].lines[std::size_t(line - 1)];
      if (l.statement >= 0) line = m.statements[std::size_t(l.statement)].first_line;
    }
    model_problems += std::to_string(int(p.kind)) + " " + m.files[p.span.file].path + ":" +
                      std::to_string(line) + ": " + p.listing_message + "\n";
  }
  if (model_problems != problems.text) {
    std::fprintf(stderr, "model:\n%s\nrun:\n%s\n", model_problems.c_str(), problems.text.c_str());
    std::abort();
  }
  const std::vector<ModelLine>& lines = m.files[0].lines;
  for (const auto& [physical, text] : marks.top)
    if (physical < 1 || std::size_t(physical) > lines.size() ||
        lines[std::size_t(physical - 1)].marks != text)
      std::abort();
  // The copy's lines, found by the source's own line ends (a line of blanks keeps only its end,
  // so a lone CR before it would read as CR LF); the lines' copy ends each with CR LF.
  const std::string copy = read_all(copy_name);
  std::size_t at = 0;
  for (const ModelLine& l : lines) {
    if (!language && l.text.empty()) continue;  // the lines' copy leaves it out
    static const char* const kEnds[] = {"", "\n", "\r\n", "\r"};
    const std::string end = language ? kEnds[int(l.end)] : "\r\n";
    const std::size_t stop = end.empty() ? copy.size() : copy.find(end, at);
    if (stop == std::string::npos || at > copy.size()) break;
    const std::string out = copy.substr(at, stop - at);
    at = stop + end.size();
    if (l.role != LineRole::kCode && l.role != LineRole::kComment) continue;
    const std::size_t blanks = out.find_first_not_of(' ');
    if (blanks == std::string::npos) continue;
    if (blanks != std::size_t(l.depth) * std::size_t(o.indent_width)) {
      std::fprintf(stderr, "depth %d: [%s] source [%s]\n", l.depth, out.c_str(),
                   std::string(l.text).c_str());
      std::abort();
    }
  }
  return 0;
}
