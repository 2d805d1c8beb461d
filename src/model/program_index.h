// The program-wide index: every call of a run resolved to the routines or program files it can
// reach, from the models of all the run's files. Pure computation over the models it is handed;
// nothing is read, written or printed. The index refers to the models by position and keeps a
// pointer to their vector: the vector must outlive the index and stay unchanged while it is
// used. After an edit, build the index again from the new models (it takes a few milliseconds
// for a thousand files).
//
// Use:
//   ProgramIndex index = build_program_index(models, {});      // models: one per file of the run
//   for (int32_t call : index.routines[r].callers) ...         // who calls routine r
//   for (int32_t call : index.routines[r].callees) ...         // what r calls, in source order
//   index.calls[c].candidates                                  // what call c reaches
//   call_tree(index, index.main_programs[0])                   // the tree as lines to print
//   uncalled_routines(index), unresolved_targets(index), not_resolvable_calls(index)
//   significance_problems(index)                               // names the language reads as one
// Routine ids, call ids and file ids are positions in `routines`, `calls` and `files`. A file id
// is also the position of its model in the vector handed in; routine ids of one file are
// consecutive, its main program first (`files[f].first_routine`); call ids follow the files and,
// within a file, the model's order of calls.
//
// Resolution, nearest first; the first step that finds anything decides:
//   1. a routine (PROCEDURE or FUNCTION) of the calling file;
//   2. for DO name IN file, only that file's routines (its main program among them) and
//      nothing else: the file is found as a program file is in step 4;
//   3. routines of the files named by the SET PROCEDURE TO statements met so far: those of the
//      files before it in the run and those before the call in its own file;
//   4. a program file of that name (.prg, .spr or .mpr, letter case ignored, as file names are),
//      first in the caller's own directory, then in each parent directory, then anywhere;
//      DO file.ext (and SET PROCEDURE TO) names the file with its extension;
//   5. a routine of that name in another file of the caller's directory, then anywhere.
// A program file is reached as its main program (routines[first_routine]). Where a step finds
// more than one candidate in different files, the call is ambiguous and keeps them all; where
// they stand in one file the language takes the first in alphabetical order (for equal names the
// first defined), and so does the index. A call through a macro, an expression or a string is
// not resolvable and keeps its text; INCLUDE is no call.
//
// Routine names compare case-blind on their significant part: the first `significant`
// characters of both names, where the length is that of the calling file. File names compare
// whole. The length of a file is IndexSettings::significant when it is set; otherwise 10, or
// whole names (0) for a file that uses the statements only Visual FoxPro has (LOCAL,
// LPARAMETERS, TRY/CATCH/FINALLY/ENDTRY, WITH/ENDWITH, DEFINE CLASS/ENDDEFINE, as a statement's
// first word, whole or shortened to four letters).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/file_model.h"

namespace scrivlox {

constexpr int kDefaultSignificantLength = 10;

struct IndexSettings {
  // -1: 10 characters, whole names for a file with Visual FoxPro's own statements; 0: whole
  // names everywhere; N: the first N characters everywhere.
  int significant = -1;
};

enum class CallResolution : uint8_t {
  kResolved,       // exactly one candidate
  kAmbiguous,      // several candidates in different files: all are kept
  kUnresolved,     // nothing of that name in the run
  kNotResolvable,  // a macro, an expression or a name in a string: never guessed
};

struct IndexedFile {
  std::string path;            // the top-level source as named in the run
  std::string directory;       // its directory part without the final separator ("" for none)
  std::string base_upper;      // its file name, upper case ("MAIN.PRG")
  std::string stem_upper;      // without the extension ("MAIN")
  bool program = false;        // .prg, .spr or .mpr (letter case ignored)
  int significant = 10;        // 0: whole names
  bool visual_foxpro = false;  // uses statements only Visual FoxPro has
  int32_t first_routine = 0;
  int32_t routine_count = 0;
};

struct IndexedRoutine {
  int32_t file = 0;     // file id
  int32_t routine = 0;  // index into the model's routines
  std::string name_upper;
  std::vector<int32_t> callers;  // call ids that may reach it (ambiguous ones too), in id order
  std::vector<int32_t> callees;  // call ids it makes, in source order (SET PROCEDURE too)
};

struct IndexedCall {
  int32_t file = 0;    // file id of the caller
  int32_t call = 0;    // index into the model's calls
  int32_t caller = 0;  // routine id
  CallResolution resolution = CallResolution::kUnresolved;
  std::vector<int32_t> candidates;  // routine ids, nearest first
  bool to_file = false;             // reached as a program file (a file's main program)
  // SET PROCEDURE TO: names a file whose routines become reachable; no edge of the call tree.
  bool set_procedure = false;
  // DO name IN file: the program files the IN part names, nearest first.
  std::vector<int32_t> in_files;
};

struct ProgramIndex {
  const std::vector<FileModel>* models = nullptr;
  std::vector<IndexedFile> files;
  std::vector<IndexedRoutine> routines;
  std::vector<IndexedCall> calls;
  // The main programs of files that no call reaches, no SET PROCEDURE TO, DO ... IN or INCLUDE
  // names, and that are no library (routines, and code of their own that calls nothing), in
  // the run's order; the first file's when there is none.
  std::vector<int32_t> main_programs;

  const FileModel& model(int32_t file) const { return (*models)[file]; }
  const Routine& routine(int32_t id) const {
    return model(routines[id].file).routines[routines[id].routine];
  }
  const Call& call(int32_t id) const { return model(calls[id].file).calls[calls[id].call]; }
};

ProgramIndex build_program_index(const std::vector<FileModel>& models,
                                 const IndexSettings& settings);

// Whether the file uses statements only Visual FoxPro has (IndexedFile::visual_foxpro). This is
// the only reading of a model's statements and lines that build_program_index makes (the
// significance checks below make their own): a file judged without them is indexed the same
// when its model keeps neither.
bool uses_visual_foxpro(const FileModel& model);

// The first `significant` characters of `name` in upper case (all of it for 0).
std::string significant_part(const std::string& name, int significant);

enum class TreeMark : uint8_t {
  kExpanded,       // the routine's calls follow, one level deeper
  kLeaf,           // a routine that calls nothing
  kRepeat,         // expanded earlier in this tree
  kCycle,          // a routine on the path from the root to here
  kAmbiguous,      // the call has several candidates: none is expanded
  kUnresolved,     // the call reaches nothing in the run
  kNotResolvable,  // a macro, an expression or a string
};

struct TreeLine {
  int32_t depth = 0;     // 0 for the root
  int32_t routine = -1;  // the routine reached; -1 for an ambiguous, unresolved or open call
  int32_t call = -1;     // the call that leads here; -1 for the root
  TreeMark mark = TreeMark::kLeaf;
};

// The call tree from `root`: each routine expanded the first time it is met, its calls in
// source order, several calls of one target from one routine shown once.
std::vector<TreeLine> call_tree(const ProgramIndex& index, int32_t root);

// Procedures and functions that no call of another routine may reach (a routine that only
// calls itself is among them), in id order. Main programs head the call trees and are not
// listed.
std::vector<int32_t> uncalled_routines(const ProgramIndex& index);

struct UnresolvedTarget {
  std::string target;          // as first written
  std::vector<int32_t> calls;  // call ids, in id order
};

// Calls that reach nothing in the run, grouped by target (case-blind), sorted by target.
std::vector<UnresolvedTarget> unresolved_targets(const ProgramIndex& index);

// Calls through a macro, an expression or a string, in id order.
std::vector<int32_t> not_resolvable_calls(const ProgramIndex& index);

struct ExtensionCount {
  std::string extension;  // lower case, with its dot (".prg"); "" for names without one
  int32_t files = 0;
};

// The extensions of the run's files, in the order first met, with the files of each.
std::vector<ExtensionCount> extensions_read(const ProgramIndex& index);

// "6 files: .prg 5, .spr 1".
std::string extensions_text(const ProgramIndex& index);

enum class IndexProblemKind : uint8_t {
  kShadowedRoutine,  // a routine the language never runs: another's name has its first N
  kMergedVariables,  // two variables of one routine that the language reads as one
  kCutCall,          // a call that reaches its routine only by the first N characters
};

struct IndexProblem {
  IndexProblemKind kind = IndexProblemKind::kShadowedRoutine;
  int32_t file = 0;  // file id; span.file is the model's own file (an INCLUDE file)
  Span span;
  std::string message;  // physical lines, no padding
};

// The names the language reads as one, by file and then by line and column. Nothing for a file
// read with whole names (so nothing at all with significant 0). The files' variables are taken
// on up to `threads` threads; the problems are the same whatever the number.
std::vector<IndexProblem> significance_problems(const ProgramIndex& index, int threads = 1);

}  // namespace scrivlox
