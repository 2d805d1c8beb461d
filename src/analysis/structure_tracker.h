// The control-structure tracker: recognises FOR, DO WHILE, DO CASE, IF, SCAN and TEXT with
// their branches and ends from a statement's first word, keeps the stack of open structures
// and the two indentation texts (the listing's marker prefix and the indented copy's
// blanks), writes each statement once, and a message for a statement that does not fit the
// innermost open structure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/analysis_context.h"
#include "analysis/statement_rules.h"

namespace scrivlox {

// The label of an open structure of the given kind code, as the open-structure lines show it.
const char* structure_label(char kind);

// The line that reports a structure left open: "Open IF..ENDIF from line    5".
std::string open_structure_line(const OpenStructure& s);

// Where the current line is: its file and physical line, for the problem reports.
const std::string& current_file(const AnalysisContext& ctx);
int32_t current_physical_line(const AnalysisContext& ctx);

// What a first word makes of a statement under the lines' rules, as track_statement reads it:
// the word is looked for inside the structure words' text, so a part of one counts ("EN" is
// ENDDO); DO opens a loop when the statement holds WHILE anywhere, else a DO CASE when it holds
// CASE. text is the statement as form_statement makes it.
enum class LinesWord : uint8_t {
  kNone,
  kDoWhile,
  kDoCase,
  kEndDo,
  kCase,
  kOtherwise,
  kEndCase,
  kFor,
  kEndFor,
  kIf,
  kElse,
  kEndIf,
  kScan,
  kEndScan,
  kText,
  kEndText,
};
LinesWord lines_structure_word(const std::string& first_word, std::string_view text);

// The message for a structure word ("ELSE", "ENDDO", ...) that does not fit the innermost open
// structure, as the listing prints it.
const char* mismatch_message(const char* word);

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

// The language's rules: the command of the statement's first word moves the structures. A
// closer that matches an outer structure closes the ones inside it first, each reported as
// left open right after the closer's lines; one that matches nothing open is reported and
// changes nothing. ELSE, CASE and OTHERWISE only fit the innermost structure.
void track_language_statement(AnalysisContext& ctx, Command command, int32_t& case_number,
                              StatementWriter& writer);

}  // namespace scrivlox
