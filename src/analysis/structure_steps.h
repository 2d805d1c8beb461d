// The steps of the control structures, the one implementation the listing's tracker and the
// model reader share: how a statement's structure word (FOR, DO WHILE, DO CASE, IF, SCAN and
// TEXT with their branches and ends) moves the stack of open structures, the listing's marks
// and the indented copy's depth, under either statement rules.
//
// A step is a function of the state and the statement alone. What it does is told, in the
// order the listing shows it, to a StructureSink: the tracker turns that into listed lines and
// messages, the model reader into the records of the model. The marks and the depth are set
// before write_statement is called, and change again only at the next step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/statement_rules.h"
#include "run/options.h"

namespace scrivlox {

// What a first word makes of a statement under the lines' rules: the word is looked for inside
// the structure words' text, so a part of one counts ("EN" is ENDDO); DO opens a loop when the
// statement holds WHILE anywhere, else a DO CASE when it holds CASE. text is the statement as
// form_statement makes it. The general path is the plain reference the fast one is checked
// against; both give the same word.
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
LinesWord lines_structure_word(const std::string& first_word, std::string_view text,
                               bool general_path = false);

// The label of an open structure of the given kind code, as the open-structure lines show it.
const char* structure_label(char kind);

// The line that reports a structure left open: "Open IF..ENDIF from line    5".
std::string open_structure_line(const OpenStructure& s);

// What the steps tell. Every step writes its statement exactly once.
class StructureSink {
 public:
  // The statement is written now, with the state's marks and depth.
  virtual void write_statement() = 0;
  // The statement, written already, fits no open structure: the listing's message for it.
  virtual void mismatch(const char* message) = 0;
  // The statement opens a structure of this kind: what the stack is to keep of it.
  virtual OpenStructure opened(char kind) = 0;
  // The statement closes s, or opens a branch (ELSE, CASE, OTHERWISE) of it; told before the
  // statement is written.
  virtual void closed(const OpenStructure&) {}
  virtual void branched(const OpenStructure&) {}
  // s was left open: inside the structure the statement closed (told after the statement is
  // written), or where its routine or file ends. Innermost first.
  virtual void left_open(const OpenStructure& s) = 0;

 protected:
  ~StructureSink() = default;
};

// case_number is the running CASE number of the innermost DO CASE. It belongs to the pass over
// one file: an INCLUDE file starts its own at 0, and the file around it goes on with its own.

// The lines' rules: a closer closes the innermost structure only, and one that does not fit
// it is reported and changes nothing.
void step_lines(StructureState& state, LinesWord word, int32_t& case_number, StructureSink& sink);

// The language's rules: the command of the statement's first word moves the structures. A
// closer that matches an outer structure closes the ones inside it first, each left open; one
// that matches nothing open is reported and changes nothing. ELSE, CASE and OTHERWISE only fit
// the innermost structure.
void step_language(StructureState& state, Command command, int32_t& case_number,
                   StructureSink& sink);

// Where a routine or its file ends, every structure still open is left open; the marks stay
// as they are, for the next routine's start clears them.
void close_open_structures(StructureState& state, StructureSink& sink);

}  // namespace scrivlox
