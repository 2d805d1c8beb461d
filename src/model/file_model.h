// What one reading of a source file yields: its lines with their roles, marks and depths, its
// statements, every use of a name, every call, its routines, its control structures and its
// problems, each placed by file, physical line and column.
//
// A model depends on nothing but the file's text (and its INCLUDE files' texts) and the
// reading's settings: nothing in it comes from a file read before, so a model is built on any
// thread and built again alone after an edit. What runs across the files of a run (routine
// numbers, pages, the first spelling of a name) is given when the run takes the models in
// order; nothing here holds it.
//
// Places: `file` is an index into FileModel::files (0 is the top-level source, then each
// INCLUDE file in the order first met); lines count from 1 as an editor counts them; columns
// count from 1 in bytes of the line, as gcc counts by default. A span never runs past the end
// of its line; a name or call continued over a ";" line end is placed at its first line.
//
// Text is bytes (code page 437 as read); names keep the spelling they were written with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace scrivlox {

struct Span {
  uint16_t file = 0;
  int32_t line = 0;    // 0: no line (a problem of the whole file)
  int32_t column = 0;  // 0: no column
  int32_t length = 0;  // in bytes; 0 for a point
};

enum class LineEnd : uint8_t { kNone, kLf, kCrLf, kCr };

enum class LineRole : uint8_t {
  kCode,          // the first line of a statement
  kComment,       // the first line of a comment statement (*, NOTE, &&-only lines)
  kText,          // inside a TEXT block, or a text-merge line ("\" or "\\")
  kBlank,         // empty, or blanks and TABs only
  kContinuation,  // a later line of a statement continued with ";"
};

struct ModelLine {
  // Without its line end: a view of its file's bytes (FileModel::storage), which every copy of
  // the model shares, so a line costs no allocation of its own.
  std::string_view text;
  // The structure marks the listing puts in front of the line: a view of the model's storage,
  // where each different run of marks is kept once for all the lines that show it.
  std::string_view marks;
  LineEnd end = LineEnd::kLf;
  LineRole role = LineRole::kCode;
  int16_t depth = 0;       // the structure depth the indented copy gives the line
  int32_t statement = -1;  // index into FileModel::statements, -1 for none (blank, TEXT)
};

struct ModelFile {
  std::string path;  // as named: the top-level source as given, an INCLUDE file as found
  std::vector<ModelLine> lines;
  std::string after_ctrl_z;  // the bytes from a Ctrl-Z on, kept as they are
  int32_t included_at = 0;   // the physical line of the INCLUDE that brought it in (0: top level)
  uint16_t included_from = 0;
};

// What a statement's first word makes of it.
enum class StatementKind : uint8_t {
  kPlain,
  kComment,
  kOutput,  // a text-merge line
  kAssignment,
  kRoutine,  // PROCEDURE or FUNCTION
  kOpener,   // DO WHILE, DO CASE, FOR, IF, SCAN, TEXT
  kBranch,   // CASE, OTHERWISE, ELSE
  kCloser,   // ENDDO, ENDCASE, ENDFOR, NEXT, ENDIF, ENDSCAN, ENDTEXT
  kInclude,
  kDeclaration,  // PARAMETERS, LPARAMETERS, PRIVATE, PUBLIC, LOCAL, DIMENSION, DECLARE
};

struct Statement {
  uint16_t file = 0;
  StatementKind kind = StatementKind::kPlain;
  int32_t first_line = 0;
  int32_t last_line = 0;
  int32_t routine = 0;  // index into FileModel::routines
  // Upper case, as written (a shortening stays short): a view of the model's storage, where
  // each different first word is kept once for all the statements it opens.
  std::string_view first_word;
  Span first_word_span;
};

enum NameFlags : uint8_t {
  kNameKeyword = 1,       // a word of the dialect's keyword list where it stands
  kNameDeclared = 2,      // named by a declaration statement (PARAMETERS, PRIVATE, ...)
  kNameAssigned = 4,      // the target of an assignment or STORE
  kNameMacro = 8,         // written after "&": its value is code
  kNameRoutineName = 16,  // the name of a PROCEDURE or FUNCTION statement
};

struct NameUse {
  Span span;  // its length is the name's
  // The name's first byte in its line's text (FileModel::storage): a pointer, not a view, as
  // the span holds the length, which keeps a use to 40 bytes where a file holds millions.
  const char* text = nullptr;
  int32_t routine = 0;
  int32_t statement = -1;
  uint8_t flags = 0;

  // The name as written.
  std::string_view name() const {
    return text ? std::string_view(text, std::size_t(span.length)) : std::string_view();
  }
};

enum class CallKind : uint8_t {
  kDo,            // DO name, DO name WITH ...
  kDoIn,          // DO name IN file: `in_file` holds the file
  kFunction,      // name(...) and =name(...) where name is no keyword
  kOnKey,         // ON KEY LABEL ... DO name
  kOnError,       // ON ERROR DO name
  kOnEscape,      // ON ESCAPE DO name
  kSetProcedure,  // SET PROCEDURE TO file[, file ...]: one call per file named
  kDoFile,        // DO file.spr, DO file.mpr, DO file.prg: `target` is the file name
  kInclude,       // INCLUDE / #INCLUDE file
  kOnEvent,       // ON SELECTION BAR ... DO name, ON SHUTDOWN DO name: any other ON ... DO
};

struct Call {
  std::string target;   // the name or file as written ("" when not resolvable)
  std::string in_file;  // DO name IN file
  Span in_file_span;    // of `in_file` as written (DO name IN file only)
  std::string text;     // what was written, for a call that is not resolvable
  Span span;            // of the target as written
  int32_t routine = 0;
  int32_t statement = -1;
  // The small fields last, side by side, so that a call takes no padding between them.
  CallKind kind = CallKind::kDo;
  // False for a call through a macro (DO &lcProg), an expression (DO (lcDir + "X")) or a
  // name in a string (ON KEY LABEL F2 "DO x"): `text` then holds what was written.
  bool resolvable = true;
  // name(...) whose name is no keyword as a whole but shortens one (Calc, beside CALCULATE), or
  // is a function only the language's later versions have (NVL): a call where a routine of
  // that name answers it, else the language's own function.
  bool shortens_keyword = false;
};

enum class RoutineKind : uint8_t { kMain, kProcedure, kFunction };

struct Routine {
  std::string name;  // as written; the main program is named after its file
  RoutineKind kind = RoutineKind::kMain;
  Span name_span;  // line 0 for the main program
  uint16_t file = 0;
  int32_t first_line = 1;  // physical lines in `file`
  int32_t last_line = 0;
  std::vector<std::string> parameters;  // of its PARAMETERS / LPARAMETERS statement
};

enum class StructureKind : uint8_t { kFor, kDoWhile, kDoCase, kIf, kScan, kText };

struct Structure {
  StructureKind kind = StructureKind::kIf;
  Span opener;                 // the first word of the opening statement
  Span closer;                 // the first word of the closer; line 0 while left open
  std::vector<Span> branches;  // ELSE, CASE, OTHERWISE, in order
  int32_t routine = 0;
};

enum class ModelProblemKind : uint8_t {
  kStructure,      // a closer or branch without its structure: at its first word
  kQuote,          // an unpaired quotation mark: at the mark
  kOpenStructure,  // a structure left open: at its opening word
  kBinaryFile,
  kMissingInclude,  // an INCLUDE file that cannot be found: at its name
};

struct ModelProblem {
  ModelProblemKind kind = ModelProblemKind::kStructure;
  Span span;
  // The message with the file's own physical line numbers and no padding ("Open IF..ENDIF from
  // line 22"), for every output but the text listing.
  std::string message;
  // The message exactly as the text listing prints it.
  std::string listing_message;
};

// A string (its quotation marks included) or a comment, under the language's rules and when
// the reading is asked for them: one record per physical line it covers.
struct Literal {
  Span span;
  bool comment = false;
};

enum class ModelRules : uint8_t { kLines, kLanguage };

struct FileModel;

// The byte offset in file `file` of the model (0: the top-level source) at which the line
// starts whose first byte the lines' texts and line ends place at `start`: the bytes the
// reading dropped (FileModel::dropped_probe) counted back in. A dropped byte that follows a
// line end belongs to the line after it.
int64_t line_start_offset(const FileModel& model, uint16_t file, int64_t start);

// The label of a structure kind in messages: "IF..ENDIF", "DO..ENDDO", "DO CASE".
const char* structure_kind_label(StructureKind kind);

struct FileModel {
  ModelRules rules = ModelRules::kLanguage;
  std::vector<ModelFile> files;
  std::vector<Statement> statements;
  std::vector<NameUse> names;
  std::vector<Call> calls;
  std::vector<Routine> routines;  // routines[0] is the file's main program
  std::vector<Structure> structures;
  std::vector<ModelProblem> problems;  // in the order the reading meets them
  std::vector<Literal> literals;       // in order; only with ModelSettings::literals
  // The file was judged binary (its problem comes first); it is read all the same, as the menu
  // and the DOS form read it when told to go on, and a conventional run passes it by.
  bool binary = false;
  // Under the lines' rules the control bytes among the top-level file's first two are not read,
  // as the classic reading drops them: bit 0 for the first byte, bit 1 for the second. The
  // lines and columns count without them; file_offset gives a place in the file's own bytes.
  uint8_t dropped_probe = 0;
  // The bytes the lines' texts, their marks, the first words and the names view: never changed
  // once read, and shared by every copy of the model, so that the views stay good in a copy and
  // after a move.
  std::vector<std::shared_ptr<const std::string>> storage;

  // Keeps `bytes` with the model and gives the view of them a line's text takes.
  std::string_view keep(std::string bytes);
};

}  // namespace scrivlox
