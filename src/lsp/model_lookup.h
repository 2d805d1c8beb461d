// What stands at a place of a file's model, and the program-wide facts the answers share: the
// call or name under the cursor, the routine a line lies in, the index's id of a call or a
// routine, and the locations of routines and files. Internal to the answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lsp/protocol.h"
#include "lsp/workspace.h"

namespace scrivlox::lsp {

std::string upper_ascii(std::string_view text);

// A span of the file itself (not of an INCLUDE file) that holds the place; a place just after
// the span counts, as a cursor after a word's last letter stands on the word.
bool covers(const Span& span, BytePlace place);

int32_t call_at(const FileModel& model, BytePlace place);  // index into calls, or -1
int32_t name_at(const FileModel& model, BytePlace place);  // index into names, or -1
// The DO name IN file call whose file part holds the place: index into calls, or -1.
int32_t in_file_at(const FileModel& model, BytePlace place);
// Whether a name is a variable: no keyword, no routine's name, and not the first word of a
// statement other than an assignment (LOCAL, ENDSCAN and the like, where the dialect's keyword
// list lacks them).
bool is_variable(const FileModel& model, const NameUse& name);
int32_t routine_at_line(const FileModel& model, int32_t line);  // innermost routine of a line

// The index's ids of a model's call and routine (-1 for a call the index does not hold).
int32_t index_call(const ProgramIndex& index, int32_t file, int32_t call);
inline int32_t index_routine(const ProgramIndex& index, int32_t file, int32_t routine) {
  return index.files[file].first_routine + routine;
}

// The routines a call reaches, as index ids (none for INCLUDE or one the index cannot place).
std::vector<int32_t> call_targets(Workspace& ws, int32_t file, int32_t call);

// The place a routine is defined: its name, or the start of its file for a main program.
Location routine_location(Workspace& ws, int32_t routine_id);
Range routine_range(Workspace& ws, int32_t file, const Routine& routine);
CallHierarchyItem routine_item(Workspace& ws, int32_t routine_id);

// The path of the file an INCLUDE of `from` names: letter case ignored, relative to the
// including file's folder; "" when there is none.
std::string include_target(const std::string& from, const std::string& name);

// The files the IN part of a DO name IN file call names, as URIs, nearest first: those of the
// workspace the index found, else the file beside the caller (".prg" added when it has no
// extension).
std::vector<std::string> in_file_targets(Workspace& ws, int32_t file, int32_t call);

// The UTF-8 text of a line of the model, for hovers.
std::string line_text(Workspace& ws, int32_t file, int32_t line);

}  // namespace scrivlox::lsp
