// The control-structure tracker of the listing: the structure steps (structure_steps.h) over the
// run's state, each statement written once into the listing and the indented copy, a message
// for a statement that does not fit the innermost open structure and a line for each structure
// left open, with their problems reported.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/analysis_context.h"
#include "analysis/statement_rules.h"
#include "analysis/structure_steps.h"

namespace scrivlox {

// Where the current line is: its file and physical line, for the problem reports.
const std::string& current_file(const AnalysisContext& ctx);
int32_t current_physical_line(const AnalysisContext& ctx);

// The lines' rules: the statement's first word moves the structures (lines_structure_word).
// case_number is the running CASE number of the innermost DO CASE, kept per pass of the line
// loop. copy_text, when given, is what the indented copy gets instead of text.
void track_statement(AnalysisContext& ctx, const std::string& text, const std::string& first_word,
                     int32_t& case_number, const std::string* copy_text = nullptr);

// Writes a statement of the language mode (its physical lines, in the listing and the copy)
// at the moment the tracker has set the marks for it.
class StatementWriter {
 public:
  virtual void write_statement() = 0;

 protected:
  ~StatementWriter() = default;
};

// The language's rules: the command of the statement's first word moves the structures.
void track_language_statement(AnalysisContext& ctx, Command command, int32_t& case_number,
                              StatementWriter& writer);

// The structures still open where a subroutine or the file ends, each listed and reported as
// left open, innermost first.
void close_open_structures(AnalysisContext& ctx);

}  // namespace scrivlox
