/*
 * Runs the structure steps over the state of one analysis run. Each tracking call builds a
 * ListingSink on the stack, hands the steps the run's open structures, and the steps call back
 * into the sink to list the statement and report what does not fit. The sink only borrows the
 * caller's text or writer, so it lives no longer than the call; what lasts is in the
 * AnalysisContext.
 */
#include "analysis/structure_tracker.h"

#include "analysis/listing.h"

namespace scrivlox {

namespace {

// The listing's side of the steps: the statement is listed and copied, its problems reported.
class ListingSink final : public StructureSink {
 public:
  ListingSink(AnalysisContext& ctx, const std::string* text, const std::string* copy_text,
              StatementWriter* writer)
      : ctx_(ctx), text_(text), copy_text_(copy_text), writer_(writer) {}

  void write_statement() override {
    // A given writer takes precedence; without one text_ must be set, for it is dereferenced
    // below.
    if (writer_) {
      writer_->write_statement();
    } else {
      print_statement(ctx_, *text_, copy_text_);
    }
  }
  void mismatch(const char* text) override {
    std::string message = text;
    // A statement that fits nothing has no opener to point to, so it is reported where the run
    // stands now.
    const std::string& file = current_file(ctx_);
    const int32_t line = current_physical_line(ctx_);
    if (ctx_.opt.doc_output)
      ctx_.doc.message(DocMessage{file, line, ctx_.run.listing_line, message});
    ctx_.report_problem(file, line, message, ProblemKind::kStructure);
  }
  OpenStructure opened(char kind) override {
    // The place is taken now, because the run will have moved on by the time left_open needs it to
    // name the opener.
    return {kind, ctx_.run.listing_line, current_file(ctx_), current_physical_line(ctx_), -1};
  }
  void left_open(const OpenStructure& s) override {
    std::string line = open_structure_line(s);
    if (ctx_.opt.doc_output)
      ctx_.doc.open_structure(
          OpenStructureLine{s.kind, s.start_line, s.file, s.physical_line, line});
    ctx_.report_problem(s.file, s.physical_line, line, ProblemKind::kOpenStructure);
  }

 private:
  AnalysisContext& ctx_;
  const std::string* text_;
  const std::string* copy_text_;
  StatementWriter* writer_;
};

}  // namespace

const std::string& current_file(const AnalysisContext& ctx) {
  const RunState& r = ctx.run;
  // Levels count from 1 and the names from 0: levels 0 and 1 both read entry 0, level 2 reads
  // entry 1. A level with no entry falls back to the input file's name.
  std::size_t i = std::size_t(r.include_level > 0 ? r.include_level - 1 : 0);
  return i < r.include_name.size() ? r.include_name[i] : ctx.opt.input_name;
}

int32_t current_physical_line(const AnalysisContext& ctx) {
  const RunState& r = ctx.run;
  std::size_t i = std::size_t(r.include_level > 0 ? r.include_level - 1 : 0);
  return i < r.include_line.size() ? r.include_line[i] : 0;
}

void track_statement(AnalysisContext& ctx, const std::string& text, const std::string& first_word,
                     int32_t& case_number, const std::string* copy_text) {
  ListingSink sink(ctx, &text, copy_text, nullptr);
  step_lines(ctx.run.structures, lines_structure_word(first_word, text, ctx.general_paths),
             case_number, sink);
}

void track_language_statement(AnalysisContext& ctx, Command command, int32_t& case_number,
                              StatementWriter& writer) {
  ListingSink sink(ctx, nullptr, nullptr, &writer);
  step_language(ctx.run.structures, command, case_number, sink);
}

void close_open_structures(AnalysisContext& ctx) {
  // With neither text nor writer this sink can report but not write: a step that called
  // write_statement here would dereference null.
  ListingSink sink(ctx, nullptr, nullptr, nullptr);
  close_open_structures(ctx.run.structures, sink);
}

}  // namespace scrivlox
